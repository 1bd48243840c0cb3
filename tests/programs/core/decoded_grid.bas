REM Elements of two and three subscripts stored and read in nested loops: each lands
REM where its subscripts say, in the order they are written
DIM M(2, 3)
DIM C(2, 3, 4)
FOR I = 1 TO 2
FOR J = 1 TO 3
M(I, J) = I * 10 + J
FOR K = 1 TO 4
C(I, J, K) = I * 100 + J * 10 + K
NEXT
NEXT
NEXT
FOR J = 1 TO 3
FOR I = 1 TO 2
PRINT M(I, J);
NEXT
NEXT
PRINT
PRINT C(1, 2, 3); C(2, 3, 4); C(2, 1, 1)
S = 0
FOR K = 1 TO 4
S = S + C(2, 3, K) - M(2, 3)
NEXT
PRINT S
