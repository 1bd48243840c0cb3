/*
 * Reads the window's size, last tab and editor zoom from the WINDOW section of the shared settings
 * file, and the terminal colours from its SETTINGS section. Saving loads the existing file first,
 * so the engine's keys survive. Errors are logged and leave the defaults.
 */
#include "app/gui/window_settings.h"

#include <cstdlib>

#include "app/store/settings.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_ini.h"
#include "dalib/da_log.h"

namespace {

constexpr const char* kWindowSection = "WINDOW";

bool ReadFloat(const DaIniFile& ini, const char* key, float& out) {
  char text[64];
  ini.GetString("SETTINGS", key, text, sizeof text, "");
  // A missing key reads as empty. atof turns non-numeric text into 0 without failing.
  if (!text[0]) return false;
  out = static_cast<float>(std::atof(text));
  return true;
}

}  // namespace

WindowSettings LoadWindowSettings() {
  WindowSettings s;
  DaIniFile ini;
  try {
    if (!DaFileExists(kSettingsFile)) return s;
    ini.Load(kSettingsFile);
  } catch (const DaError& e) {
    DaLog("WindowSettings.Load: %s", e.Format().c_str());
    return s;
  }
  s.found = true;
  const char* back[] = {"backColorR", "backColorG", "backColorB"};
  const char* text[] = {"textColorR", "textColorG", "textColorB"};
  s.hasColors = true;
  for (int i = 0; i < 3; ++i) {
    // ReadFloat comes first so every key is read; hasColors stays true only if all six keys are
    // present.
    s.hasColors = ReadFloat(ini, back[i], s.backColor[i]) && s.hasColors;
    s.hasColors = ReadFloat(ini, text[i], s.textColor[i]) && s.hasColors;
  }
  s.width = ini.GetInt(kWindowSection, "width", 0);
  s.height = ini.GetInt(kWindowSection, "height", 0);
  s.lastTab = ini.GetInt(kWindowSection, "lastTab", 1);
  // Tabs run from 0 to 2; anything else falls back to 1.
  if (s.lastTab < 0 || s.lastTab > 2) s.lastTab = 1;
  s.codeFontPixels = ini.GetInt(kWindowSection, "codeFontPixels", 0);
  return s;
}

void SaveWindowSettings(int width, int height, int lastTab, int codeFontPixels) {
  DaIniFile ini;
  try {
    // Without an existing file, only the WINDOW keys are written.
    if (DaFileExists(kSettingsFile)) ini.Load(kSettingsFile);
    ini.SetInt(kWindowSection, "width", width);
    ini.SetInt(kWindowSection, "height", height);
    ini.SetInt(kWindowSection, "lastTab", lastTab);
    ini.SetInt(kWindowSection, "codeFontPixels", codeFontPixels);
    ini.Save(kSettingsFile);
  } catch (const DaError& e) {
    DaLog("WindowSettings.Save: %s", e.Format().c_str());
  }
}
