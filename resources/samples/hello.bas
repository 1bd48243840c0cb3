REM Hello! Type your name and see what happens.
REM INPUT waits for you to type something and press Return.
PRINT "Hello! I am Brindle, your BASIC computer."
INPUT "What is your name"; N$
IF N$ = "" THEN
    N$ = "friend"
ENDIF
PRINT "Nice to meet you, "; N$; "!"
INPUT "How old are you"; AGE
PRINT "In ten years you will be "; AGE + 10; "."
PRINT "Your name has "; LEN(N$); " letters."
PRINT "Shouted, it reads "; UPPER$(N$); "!"
PRINT "Backwards, it reads ";
FOR I = LEN(N$) TO 1 STEP -1
    PRINT MID$(N$, I, 1);
NEXT I
PRINT
END
