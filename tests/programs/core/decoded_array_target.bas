REM a variable that becomes an array while its assignment runs in a loop
FOR K = 1 TO 2
IF K = 2 THEN
DIM A(3)
ENDIF
A = K
PRINT "A="; A
NEXT
