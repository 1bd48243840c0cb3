INPUT "p"; 
