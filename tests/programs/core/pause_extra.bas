PAUSE "a" "b"
