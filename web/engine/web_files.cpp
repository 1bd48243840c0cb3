// The page's Load and Save panels and its Data Files tab reach the program store through these
// exports, so the index rules (slot titles, which files are data files, where they live) are the
// desktop's own. Lists come back as JSON; a failure to read the index as {"error": text}.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/gui/data_files.h"
#include "app/store/program_store.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_log.h"
#include "web/engine/web_page.h"

namespace {

std::string g_result;  // the last text handed to the page
std::string g_bytes;   // the last data file loaded

const char* Hand(std::string text) {
  g_result = std::move(text);
  return g_result.c_str();
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string ErrorJson(const DaError& e) {
  return "{\"error\":" + Quoted(e.Format()) + "}";
}

}  // namespace

extern "C" {

// The load and save panels' entries: [[1, "title"], [0, ""], ...], 99 user slots or the samples.
EMSCRIPTEN_KEEPALIVE const char* bw_slot_titles(int user) {
  try {
    std::string json = "[";
    for (const SlotTitle& t : SlotTitles(user != 0)) {
      if (json.size() > 1) json += ',';
      json += t.has ? "[1," + Quoted(t.title) + "]" : "[0,\"\"]";
    }
    return Hand(json + "]");
  } catch (const DaError& e) {
    return Hand(ErrorJson(e));
  }
}

// The load panel opens on the samples while the user has stored nothing.
EMSCRIPTEN_KEEPALIVE int bw_has_stored_programs() {
  try {
    return HasStoredPrograms();
  } catch (const DaError&) {
    return 0;
  }
}

// Loads a user slot or a sample into the engine (a run held on the Code tab ends first); user
// slot 100 is the start program, sample 2 when it is empty. 1 when loaded.
EMSCRIPTEN_KEEPALIVE int bw_load_slot(int slot, int user) {
  Engine& engine = PageEngine();
  if (IsRunning(engine)) EndRun(engine);
  try {
    if (slot == kAutoSaveSlot && user) {
      LoadStartProgram(engine, PageProgramStore());
      return 1;
    }
    return PageProgramStore().LoadSlot(engine, slot, user != 0);
  } catch (const DaError& e) {
    DaLog("Web.LoadSlot: %s", e.Format().c_str());
    return 0;
  }
}

// Saves the editor's program in a user slot under the typed title. 1 when saved.
EMSCRIPTEN_KEEPALIVE int bw_save_slot(int slot, const char* title) {
  bool saved = PageProgramStore().SaveToSlot(PageEngine(), slot, title);
  PagePersist();
  return saved;
}

// The Data Files tab's list: ["notes", "scores.txt", ...].
EMSCRIPTEN_KEEPALIVE const char* bw_data_files() {
  try {
    std::string json = "[";
    for (const std::string& name : DataFileNames()) {
      if (json.size() > 1) json += ',';
      json += Quoted(name);
    }
    return Hand(json + "]");
  } catch (const DaError& e) {
    return Hand(ErrorJson(e));
  }
}

// Why a typed data file name cannot be used, or the empty text.
EMSCRIPTEN_KEEPALIVE const char* bw_data_file_name_error(const char* name) {
  return Hand(DataFileNameError(name));
}

// Loads a data file whole: its size, or -1 when it cannot be read; the bytes at bw_data_bytes.
EMSCRIPTEN_KEEPALIVE int bw_data_file_load(const char* name) {
  try {
    std::unique_ptr<char[]> data;
    int32_t size = DaFileLoad(DataFilePath(name).c_str(), data);
    g_bytes.assign(data.get(), static_cast<size_t>(size));
    return size;
  } catch (const DaError& e) {
    DaLog("Web.DataFileLoad: %s", e.Format().c_str());
    g_bytes.clear();
    return -1;
  }
}

EMSCRIPTEN_KEEPALIVE const char* bw_data_bytes() {
  return g_bytes.data();
}

// Replaces a data file with size bytes at data (the page's allocation, freed here) and lists it.
// The empty text when saved, else why not.
EMSCRIPTEN_KEEPALIVE const char* bw_data_file_save(const char* name, char* data, int size) {
  std::string bytes(data, static_cast<size_t>(size));
  free(data);
  std::string invalid = DataFileNameError(name);
  if (!invalid.empty()) return Hand(invalid);
  try {
    SaveDataFile(PageProgramStore(), name, bytes);
  } catch (const DaError& e) {
    return Hand(std::string(name) + " could not be saved: " + e.Format());
  }
  PagePersist();
  return Hand("");
}

// Deletes a data file and its index entry. The empty text when done, else why not.
EMSCRIPTEN_KEEPALIVE const char* bw_data_file_delete(const char* name) {
  try {
    PageProgramStore().RemoveProgramEntry(name, 'A');
  } catch (const DaError& e) {
    return Hand(std::string(name) + " could not be deleted: " + e.Format());
  }
  PagePersist();
  return Hand("");
}

// What PASTE reads: the browser's clipboard text, fetched by the page before the line runs.
EMSCRIPTEN_KEEPALIVE void bw_set_clipboard(const char* text) {
  PageProgramStore().clipboard = text;
  PageProgramStore().clipboardPng.clear();
}

}  // extern "C"
