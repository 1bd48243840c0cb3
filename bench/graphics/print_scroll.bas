REM 20000 printed lines: every one scrolls the terminal
FOR I = 1 TO 20000
PRINT "Line "; I; " of the scrolling terminal, long enough to matter"
NEXT I
