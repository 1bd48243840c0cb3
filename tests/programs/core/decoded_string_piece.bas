REM a string read by a decoded sum turns into an array while the loop runs
S$ = "s"
FOR K = 1 TO 2
T$ = "<" + LEFT$(S$, 1) + ">"
PRINT T$
DIM S$(3)
NEXT
