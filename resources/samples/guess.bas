REM Guess the number: the computer thinks of a number from 1 to 100.
REM It tells you whether to go higher or lower.
RANDOMIZE
SECRET = INT(RND * 100) + 1
TRIES = 0
PRINT "I am thinking of a number from 1 to 100."
Ask:
INPUT "Your guess"; G
TRIES = TRIES + 1
IF G < SECRET THEN
    PRINT "Higher!"
    GOTO Ask
ENDIF
IF G > SECRET THEN
    PRINT "Lower!"
    GOTO Ask
ENDIF
PRINT "Yes! It was "; SECRET; "."
IF TRIES <= 7 THEN
    PRINT "Only "; TRIES; " tries: well played!"
ELSE
    PRINT "You needed "; TRIES; " tries. Try halving the range each time."
ENDIF
END
