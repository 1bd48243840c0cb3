REM string assignments decoded once: slices, CHR$, sums that read their own target, the size limit
A$ = "ABCDEF"
FOR I = -1 TO 8
L$ = LEFT$(A$, I)
R$ = RIGHT$(A$, I)
M$ = MID$(A$, I)
N$ = MID$(A$, 2, I)
PRINT I; "["; L$; "|"; R$; "|"; M$; "|"; N$; "]"; LEN(L$); ASC(R$); VAL(M$)
NEXT
C$ = "x" + CHR$(0) + CHR$(65) + CHR$(321) + "y"
PRINT C$; LEN(C$)
S$ = "123"
S$ = MID$(S$, 2) + S$ + LEFT$(S$, 1)
PRINT S$
S$ = S$ + "-" + S$
PRINT S$; VAL(S$)
FOR K = 1 TO 2
S$ = "<" + A$
IF K = 1 THEN
DIM S$(3)
ENDIF
NEXT
