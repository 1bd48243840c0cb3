REM Three-part music: each PLAY channel plays its own tune at the same time.
REM A note is a name and a length: C4,4 is a quarter of a second of C.
REM A blank name is a rest. PLAY does not wait, so the program goes on.
M$ = "C4,4,D4,4,E4,4,C4,4,C4,4,D4,4,E4,4,C4,4,E4,4,F4,4,G4,2,E4,4,F4,4,G4,2,"
M$ = M$ + "G4,8,A5,8,G4,8,F4,8,E4,4,C4,4,G4,8,A5,8,G4,8,F4,8,E4,4,C4,4,"
M$ = M$ + "C4,4,G3,4,C4,2,C4,4,G3,4,C4,2"
L$ = " ,0.5,C3,4,D3,4,E3,4,C3,4,C3,4,D3,4,E3,4,C3,4,E3,4,F3,4,G3,2,E3,4,F3,4,G3,2,"
L$ = L$ + "G3,8,A4,8,G3,8,F3,8,E3,4,C3,4,G3,8,A4,8,G3,8,F3,8,E3,4,C3,4,"
L$ = L$ + "C3,4,G2,4,C3,2,C3,4,G2,4,C3,2"
VOLUME 0.8
PLAYSPEED 1
PLAY 1, M$
PLAY 2, L$
PLAY 3, "C2,1,G2,1,C2,1,G2,1,C2,1,G2,1"
PRINT "Frere Jacques in three parts."
SLEEP 6
PLAY
PRINT "PLAY alone stops every channel."
END
