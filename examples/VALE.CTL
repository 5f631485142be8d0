; ValeWriter example control file: the goodbye screen of "The Example Board".
;
; One statement a line: a keyword, a blank, and the argument. Keywords may be written in any
; case. A line that begins with a semicolon is a comment; an empty line, or a line that begins
; with a blank, is an error. Run it with:   valewriter VALE.CTL
;
; ---- The texts of the screen ------------------------------------------------------------
; The board's own name, shown in the header.
BBSNAME The Example Board
; Three lines of thanks above the list, at most 70 characters each.
INTRO1 Thank you for calling The Example Board
INTRO2 Before you hang up, why not try some of these
INTRO3 other fine bulletin board systems
;
; ---- Looks -------------------------------------------------------------------------------
; Box style 0 to 4; 2 is the default.
BOXTYPE 2
; Colours of the ANSI screen. The background may be BLACK, RED, GREEN, BROWN, BLUE, MAGENTA,
; CYAN or WHITE; the other colours may also be GREY (GRAY), LIGHTRED, LIGHTGREEN, YELLOW,
; LIGHTBLUE, LIGHTMAGENTA, LIGHTCYAN or LIGHTWHITE. COLOR and COLOUR are both understood.
BACKGROUNDCOLOR BLACK
OURNAMECOLOUR YELLOW
HEADERCOLOR LIGHTCYAN
BORDERCOLOR LIGHTWHITE
NAMECOLOR LIGHTGREEN
NUMDIGITCOLOR LIGHTMAGENTA
NUMDASHCOLOR BROWN
NODEDIGITCOLOR LIGHTRED
NODEDASHCOLOR MAGENTA
NOCOLOR RED
YESCOLOR YELLOW
BAUDCOLOR LIGHTBLUE
LASTLINECOLOR YELLOW
; Ask the caller to disconnect at the end of the screen.
PAUSE ON
; No form feed before the screen, no "continuous" mark.
FORMFEED OFF
CONTINUOUS OFF
;
; ---- Output files (these are the defaults) -------------------------------------------------
ASCIIOUTPUT GOODBYE.ASC
ANSIOUTPUT GOODBYE.ANS
; For a board that shows one of several numbered logoff screens at random: numbered pages
; of at most 7 rows, each a whole 25-line screen, GOODBYE1.ANS to GOODBYEn.ANS (a "#" in the
; names above stands for the page number, as in OTHRBB#.ANS); with PAUSE ON, as above, 6 rows
; make the 25 lines.
;PAGEROWS 6
;
; ---- Which boards ------------------------------------------------------------------------
; The newest FidoNet nodelist of the series NODELIST.001 to NODELIST.366, counting back from
; today: the boards of net 102 in zone 1 and of net 105 (zone 1 when no zone is given).
NODELIST FTSC NODELIST.### 1:102 105
; Boards of the neighbourhood that are in no network, in ValeWriter's own comma format.
NODELIST VALE LOCAL.TXT
; A FidoNet nodelist that does not match the check value in its first line gives a warning;
; with CHECKNODELIST ON it stops the run instead, and the earlier screen stays.
;CHECKNODELIST ON
; Leave out private and mail-only nodes; count an HST modem as able to do MNP.
NOPVT
NOMO
HSTMEANSMNP
; This board is ourselves; no need to list it.
EXCLUDE 1:102/7
; List each telephone number once.
NODUPE
