; ValeWriter example control file.
; Lines that begin with a semicolon are comments.
BBSNAME The Example Board
