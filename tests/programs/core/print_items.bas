REM The items of one PRINT, in order, whatever they are
A = 340282346638528859811704183484516925440
PRINT "big "; A; " "; -A
PRINT -2147483648; " "; 2147483647; " "; -0.5; " "; 16777217; " "; 1E30; " "; 1/3
PRINT "x", "y";
INPUT "name"; N$
PRINT "hello "; N$; "!", 12
B$ = "â‚¬"
PRINT "Ã©"; LEFT$(B$, 1); "‚¬"; MID$(B$, 2); "Ã"; "©"
PRINT USING "##.#"; "text "; 5; " then "; 12.25
PRINT USING "#x"; "before "; 5
PRINT "never"
