REM IF and WHILE on an element against a number or a variable, whose jumps land past
REM the labels, REM lines and ENDIFs after them
DIM F(5)
FOR I = 1 TO 5
F(I) = I * I
NEXT
L = 9
FOR I = 1 TO 5
PRINT I;
IF F(I) < L THEN
PRINT " lt";
ENDIF
IF F(I) > 4 THEN
PRINT " gt";
ENDIF
IF F(I) = L THEN
PRINT " eq";
ENDIF
IF F(I) <> 16 THEN
PRINT " ne";
ENDIF
IF F(I) <= L THEN
PRINT " le";
ELSE
REM passed over on the way out
PRINT " else";
ENDIF
IF F(I) >= 16 THEN
PRINT " ge";
ENDIF
Skip:
PRINT
NEXT
N = 1
WHILE F(N) < 10
N = N + 1
WEND
PRINT "N="; N
K = 2
WHILE F(K) <> L
K = K + 1
WEND
PRINT "K="; K
REM a subscript the element code refuses: the statement reports it
I = 6
IF F(I) > 0 THEN
PRINT "never"
ENDIF
