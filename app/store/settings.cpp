#include "app/store/settings.h"

#include "app/store/program_store.h"
#include "dalib/da_error.h"
#include "dalib/da_ini.h"
#include "dalib/da_log.h"
#include "interp/interpreter.h"

void SaveCodeAndSettings(Interpreter& interp, StorageHost& store) {
  store.SaveToSlot(interp, kAutoSaveSlot, kAutoSaveTitle);
  if (!interp.view) return;
  Rgba back = interp.view->BackColor();
  Rgba text = interp.view->TextColor();
  DaIniFile settings;
  settings.SetFloat("SETTINGS", "backColorR", back.r);
  settings.SetFloat("SETTINGS", "backColorG", back.g);
  settings.SetFloat("SETTINGS", "backColorB", back.b);
  settings.SetFloat("SETTINGS", "textColorR", text.r);
  settings.SetFloat("SETTINGS", "textColorG", text.g);
  settings.SetFloat("SETTINGS", "textColorB", text.b);
  try {
    settings.Save(kSettingsFile);
  } catch (const DaError& e) {
    // The program is saved by now; the colours are not worth bothering the user.
    DaLog("Settings.Save: %s", e.Format().c_str());
  }
}

void AutoSaveTick(Interpreter& interp, StorageHost& store, double now) {
  if (interp.nextIndex != -1) return;
  if (interp.autosaveTime == 0) {
    interp.autosaveTime = now;
  } else if (now > interp.autosaveTime + kAutoSaveInterval) {
    SaveCodeAndSettings(interp, store);
    interp.autosaveTime = now;
  }
}
