REM Loops and arrays: FOR counts, WHILE repeats, DIM makes a list.
PRINT "The table of 7:"
FOR I = 1 TO 10
    PRINT USING "##"; I;
    PRINT "x 7 =";
    PRINT USING "###"; I * 7
NEXT I
PRINT
REM An array keeps many values under one name.
DIM SQUARES(10)
TOTAL = 0
FOR I = 1 TO 10
    SQUARES(I) = I * I
    TOTAL = TOTAL + SQUARES(I)
NEXT I
PRINT "The first ten squares add up to "; TOTAL
PRINT
REM Two subscripts make a grid.
DIM GRID(6, 6)
FOR R = 1 TO 6
    FOR C = 1 TO 6
        GRID(R, C) = R * C
    NEXT C
NEXT R
PRINT "A multiplication grid:"
FOR R = 1 TO 6
    FOR C = 1 TO 6
        PRINT USING "####"; GRID(R, C);
    NEXT C
    PRINT
NEXT R
PRINT
PRINT "Doubling until we pass 1000:"
N = 1
WHILE N < 1000
    PRINT N; " ";
    N = N * 2
WEND
PRINT
END
