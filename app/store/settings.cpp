/*
 * Saves the editor's program to the automatic slot, then writes the view's back and text colours
 * as six float keys to the settings file. The program save runs first, so a failed settings write
 * is only logged and does not undo it.
 */
#include "app/store/settings.h"

#include "app/store/program_store.h"
#include "dalib/da_error.h"
#include "dalib/da_ini.h"
#include "dalib/da_log.h"
#include "interp/view.h"

void SaveCodeAndSettings(Interpreter& interp, StorageHost& store, const View& view) {
  store.SaveToSlot(interp, kAutoSaveSlot, kAutoSaveTitle);
  Rgba back = view.BackColor();
  Rgba text = view.TextColor();
  // A fresh DaIniFile, not the file on disk, so only these six SETTINGS keys are set before
  // saving.
  DaIniFile settings;
  settings.SetFloat("SETTINGS", "backColorR", back.r);
  settings.SetFloat("SETTINGS", "backColorG", back.g);
  settings.SetFloat("SETTINGS", "backColorB", back.b);
  settings.SetFloat("SETTINGS", "textColorR", text.r);
  settings.SetFloat("SETTINGS", "textColorG", text.g);
  settings.SetFloat("SETTINGS", "textColorB", text.b);
  // Only DaError is caught here; any other exception still reaches the caller.
  try {
    settings.Save(kSettingsFile);
  } catch (const DaError& e) {
    // The program is saved by now; the colours are not worth bothering the user.
    DaLog("Settings.Save: %s", e.Format().c_str());
  }
}
