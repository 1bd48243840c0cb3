#pragma once
// What the window keeps in "settings2.ini" beside the terminal colours: its size, the last tab
// shown and the editor's zoom (section WINDOW). The colours are read back at start-up.

struct WindowSettings {
  bool found = false;  // the file exists: this is not the first start
  bool hasColors = false;
  float backColor[3] = {0, 0, 0};
  float textColor[3] = {0, 1, 0};
  int width = 0, height = 0;  // 0: not recorded
  int lastTab = 1;
  int codeFontPixels = 0;  // 0: not recorded
};

WindowSettings LoadWindowSettings();
// Adds the window's keys to the settings file the engine has just written.
void SaveWindowSettings(int width, int height, int lastTab, int codeFontPixels);
