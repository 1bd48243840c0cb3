A = 0
WHILE A < 3
  A = A + 1
  PRINT A;
WEND
PRINT
WHILE 0
  PRINT "never"
WEND
PRINT "after"
N = 0
WHILE N < 2
  M = 0
  WHILE M < 2
    PRINT N; M; " ";
    M = M + 1
  WEND
  N = N + 1
WEND
PRINT
