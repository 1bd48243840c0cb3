REM Chat with a friend who runs this program on a second machine nearby.
REM The data file "wifi" is the link between the two machines.
PRINT "Looking for a partner..."
OPEN "wifi" AS #1
IF IsWifiConnected = 0 THEN
    PRINT "No partner found. Start this program on both machines."
    CLOSE #1
    END
ENDIF
PRINT "Connected! Type a message, or BYE to stop."
Chat:
INPUT "You"; MSG$
PRINT #1, MSG$
IF UPPER$(MSG$) = "BYE" THEN
    GOTO Done
ENDIF
PRINT "(waiting for an answer)"
INPUT #1, ANSWER$
PRINT "Friend: "; ANSWER$
IF UPPER$(ANSWER$) = "BYE" THEN
    GOTO Done
ENDIF
IF IsWifiConnected THEN
    GOTO Chat
ENDIF
Done:
CLOSE #1
PRINT "Chat ended."
END
