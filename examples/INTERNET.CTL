; ValeWriter example control file for today's networks: the goodbye screen in the internet
; layout, and a dialing directory for callers who use SyncTERM.
;
; Run it with:   valewriter INTERNET.CTL
; It writes GOODBYE.ASC and GOODBYE.ANS (as VALE.CTL does, so run one or the other in a
; directory), SYNCTERM.LST, and the web page BOARDS.HTM and JSON document BOARDS.JSON.
;
BBSNAME The Example Board
INTRO1 Thank you for calling The Example Board
INTRO2 Before you log off, why not telnet to some of these
INTRO3 other fine bulletin board systems
BOXTYPE 2
;
; ---- The internet layout ------------------------------------------------------------------
; Three columns: board name, address, node number. A board with a telnet address (its ITN and
; INA flags) shows host:port, the port left out when it is 23; a board without one but with a
; telephone number shows the whole number behind a "#"; a board with neither is left out.
; The address column is as wide as the longest address listed, the name column takes the rest.
; LAYOUT MODEM (the default) is the screen of VALE.CTL.
LAYOUT INTERNET
;
; The boards of nets 99:1 and 99:2 of the example list NETLIST.233.
NODELIST FTSC NETLIST.### 99:1 99:2
; In this layout NODUPE lists each address once: the Tavern's hub line and node line share
; bbs.tavern.example.org (host names compared without regard to case).
NODUPE
; Leave out private nodes.
NOPVT
;
; ---- The dialing directory -----------------------------------------------------------------
; Every listed board with a telnet address, in screen order, as a SyncTERM dialing directory
; (syncterm.lst format). Offer it to callers for download, or copy its sections into your own
; syncterm.lst. It is replaced together with the two screens and the web files below: all of
; them or none.
SYNCTERMOUTPUT SYNCTERM.LST
;
; ---- The list on the web -------------------------------------------------------------------
; The same boards, in screen order, as one static web page for the board's site (UTF-8 HTML5,
; coloured like the screen, no script; a telnet:// link for each telnet address, a tel: link for
; each telephone number, and a link to SYNCTERM.LST, which lies in the same directory), and as one
; JSON document for other programs (a network's member page, a directory of boards). Both are
; replaced together with the screens and the dialing directory: all of them or none.
HTMLOUTPUT BOARDS.HTM
JSONOUTPUT BOARDS.JSON
