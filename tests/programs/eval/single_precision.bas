REM numbers are doubles, printed through single precision
A = 16777217
PRINT A; " "; A - 16777216
PRINT 0.1 + 0.2 = 0.3; " "; 0.1 + 0.2
B = 2 ^ 0.5
PRINT B * B = 2; " "; SQR(2) * SQR(2)
PRINT 1E30 * 1E30; " "; 3.4E38 * 10
PRINT 1 / 7; " "; -1 / 7; " "; 100000 / 3
PRINT 8388607.5; " "; 8388608.5
DIM S$(2)
S$(1) = "x" + STR$(0.1)
PRINT S$(1); LEN(S$(2))
T = 0
FOR I = 1 TO 10
T = T + 0.1
NEXT
PRINT T; " "; T = 1
PRINT MID$("abc", 2) + 5
