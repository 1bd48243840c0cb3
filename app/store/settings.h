#pragma once
// Settings persistence: the editor's program to code slot 100 and the terminal colours to
// "settings2.ini". Called by the GUI (Run, going to the background, quitting, idle autosave);
// the command line has no editor and never calls them.

struct Interpreter;
class StorageHost;

constexpr const char* kSettingsFile = "settings2.ini";
constexpr double kAutoSaveInterval = 120;  // seconds

void SaveCodeAndSettings(Interpreter& interp, StorageHost& store);
// At every engine step: while no program runs, the first call records the time and a call more
// than two minutes later saves.
void AutoSaveTick(Interpreter& interp, StorageHost& store, double now);
