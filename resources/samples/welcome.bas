REM Welcome to Brindle!
REM This is a BASIC program. Tap Run to start it.
REM Lines that begin with REM are notes for people: the computer skips them.
TCOLOR 255, 255, 255
CLS
PRINT "Welcome to Brindle!"
PRINT
PRINT "Let me count to five:"
FOR I = 1 TO 5
    PRINT I; " ";
NEXT I
PRINT
REM Now some colour on the graphics layer behind the text.
CX = ScreenWidth / 2
CY = ScreenHeight / 2
FOR R = 10 TO 200 STEP 10
    COLOR R, 255 - R, 128
    CIRCLE CX, CY, 210 - R
NEXT R
COLOR 255, 255, 255
TEXTFONT "Marker Felt", 36
DRAWTEXT "Hello, world!", CX - 110, CY - 20
PRINT "Change a number in this program and run it again."
PRINT "Open the samples to see what else BASIC can do."
END
