#pragma once
// `brindle export FILE [--documents DIR]` and `brindle import FILE [--documents DIR]`: the whole
// documents folder to one archive file, and an archive merged into the folder
// (app/store/documents_archive.h says how).

bool IsArchiveCommand(const char* command);
// Exit status: 0 done, 1 the archive was refused or a file failed, 2 a bad command line.
int RunArchiveCommand(int argc, char** argv);
