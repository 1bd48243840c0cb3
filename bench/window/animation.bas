REM A full-screen animation at 60 frames a second: every frame clears the whole screen and
REM draws it again, then sleeps for the rest of the frame as the samples do.
F = 0
Frame:
BEGINDRAW
BCOLOR 0, 0, 40
COLOR 255, 200, 0
X = MOD(F * 4, ScreenWidth)
CIRCLE X, ScreenHeight / 2, 60
RECT 0, 0, X, 20
ENDDRAW
SLEEP 1 / 60
F = F + 1
IF F < 600 THEN
    GOTO Frame
ENDIF
PRINT F / TickCount; " frames/s drawn by the program"
