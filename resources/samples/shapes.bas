REM A tour of every drawing statement. Coordinates are points from the top left.
RETINA ON
BCOLOR 0, 0, 40
TCOLOR 255, 255, 0
CLS
W = ScreenWidth
BEGINDRAW
COLOR 255, 0, 0
POINT 20, 20, 6
COLOR 0, 255, 0
LINE 20, 40, W - 20, 40, 3
COLOR 0, 128, 255
RECT 20, 60, 120, 140
RECT 140, 60, 240, 140, 4
COLOR 255, 128, 0
RRECT 260, 60, 360, 140, 16
RRECT 380, 60, 480, 140, -1, 3
COLOR 255, 0, 255
CIRCLE 80, 220, 50
CIRCLE 200, 220, 50, 5
COLOR 0, 255, 255
ELLIPSE 280, 180, 460, 260
ELLIPSE 480, 180, 700, 260, 2
COLOR 255, 255, 255, 0.8
TRIANGLE 40, 420, 140, 300, 240, 420
REM SHAPE joins points taken from two arrays: here a star.
DIM XS(5), YS(5)
FOR I = 1 TO 5
    A = I * 4 * PI / 5
    XS(I) = 400 + 80 * SIN(A)
    YS(I) = 360 - 80 * COS(A)
NEXT I
COLOR 255, 215, 0
SHAPE 5, XS, YS
REM PIECHART: percentages and a colour per slice.
DIM P(3), R(3), G(3), B(3)
FOR I = 1 TO 3
    READ P(I), R(I), G(I), B(I)
NEXT I
PIECHART 620, 360, 80, 3, P, R, G, B
COLOR 255, 255, 255
TEXTFONT "Marker Felt", 32
DRAWTEXT "Hello, shapes!", 40, 480
TEXTFONT "Georgia", "ITALIC", 20
DRAWTEXT "Text wraps inside a box when you give both corners of it.", 40, 540, 360, 640
TEXTFONT
DRAWTEXT "(the default font)", 40, 660
ENDDRAW
PRINT "Every shape above came from one statement."
PRINT "CLS GFX clears the drawing, CLS TTY the text."
END
DATA 50, 255, 0, 0, 30, 0, 200, 0, 20, 0, 0, 255
