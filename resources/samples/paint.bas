REM Finger painting: touch the screen to paint. Put down two fingers for a new colour.
REM The canvas stays open for 15 seconds.
BCOLOR 255, 255, 255
TCOLOR 0, 0, 0
CLS
PRINT "Paint with your finger! Two fingers pick a new colour."
DIM R(6), G(6), B(6)
FOR I = 1 TO 6
    READ R(I), G(I), B(I)
NEXT I
PEN = 1
WAS = 0
WHILE TickCount < 15
    IF Touch = 2 AND WAS < 2 THEN
        PEN = PEN + 1
        IF PEN > 6 THEN
            PEN = 1
        ENDIF
    ENDIF
    WAS = Touch
    IF Touch > 0 THEN
        COLOR R(PEN), G(PEN), B(PEN)
        CIRCLE TouchX, TouchY, 12
    ENDIF
    SLEEP 0.01
WEND
PRINT "Time is up. What a picture!"
END
DATA 255, 0, 0, 0, 160, 0, 0, 0, 255, 255, 140, 0, 128, 0, 128, 0, 0, 0
