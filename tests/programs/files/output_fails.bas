REM A file in a folder that does not exist cannot be created.
OPEN "no/such/dir" FOR OUTPUT AS #1
