REM A capitals quiz. The questions live in DATA lines; READ takes them in order.
SCORE = 0
READ COUNT
FOR Q = 1 TO COUNT
    READ COUNTRY$, CAPITAL$
    INPUT "What is the capital of " + COUNTRY$; A$
    IF UPPER$(A$) = UPPER$(CAPITAL$) THEN
        PRINT "Right!"
        SCORE = SCORE + 1
    ELSE
        PRINT "No, it is "; CAPITAL$; "."
    ENDIF
NEXT Q
PRINT "You scored "; SCORE; " out of "; COUNT; "."
PRINT
REM RESTORE starts reading from the first DATA line again.
RESTORE
READ COUNT
PRINT "All the answers:"
FOR Q = 1 TO COUNT
    READ COUNTRY$, CAPITAL$
    PRINT "  "; COUNTRY$; ": "; CAPITAL$
NEXT Q
END
DATA 5
DATA "France", "Paris", "Japan", "Tokyo", "Kenya", "Nairobi"
DATA "Peru", "Lima", "Canada", "Ottawa"
