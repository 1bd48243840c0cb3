#pragma once
// Settings persistence: the editor's program to code slot 100 and the terminal colours to
// "settings2.ini". Called by the GUI (Run, going to the background, quitting, and from its
// Shell's SaveCodeAndSettings, which the engine calls every two minutes while no program runs);
// the command line has no editor and never calls them.

#include "interp/engine_host.h"

class StorageHost;
class View;

constexpr const char* kSettingsFile = "settings2.ini";

// The program to code slot 100, and the view's terminal colours.
void SaveCodeAndSettings(Engine& engine, StorageHost& store, const View& view);
