// The documents archive for the page (web/src/archive.ts): the same export and import as
// `brindle export|import`, through files the page reads and writes in the engine's memory file
// system.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/store/documents_archive.h"
#include "app/store/tar_archive.h"
#include "dalib/da_error.h"

namespace {

std::string g_reply;  // the last reply handed to the page

bool WriteWhole(const char* path, const std::string& data) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  return fclose(f) == 0 && ok;
}

bool ReadWhole(const char* path, std::string& data) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
    data.append(buffer, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

}  // namespace

extern "C" {

// The documents folder as an archive at path; "" when done, else what went wrong.
EMSCRIPTEN_KEEPALIVE const char* bw_export_documents(const char* path) {
  g_reply.clear();
  try {
    if (!WriteWhole(path, ExportDocuments())) g_reply = "The archive could not be written.";
  } catch (const DaError& e) {
    g_reply = e.Format();
  }
  return g_reply.c_str();
}

// Merges the archive at path. The reply's first line is "OK" or "REFUSED" (nothing was
// written) or "FAILED" (a file could not be stored); the lines after it are for the person.
EMSCRIPTEN_KEEPALIVE const char* bw_import_documents(const char* path) {
  std::string archive;
  if (!ReadWhole(path, archive)) return (g_reply = "FAILED\nThe file could not be read.").c_str();
  try {
    ImportReport report = ImportDocuments(archive);
    g_reply = "OK\n" + std::to_string(report.added) + " added, " + std::to_string(report.renamed) +
              " stored beside this device's own, " + std::to_string(report.unchanged) + " already here.";
    for (const std::string& line : report.lines)
      g_reply += "\n" + line;
  } catch (const TarError& e) {
    g_reply = std::string("REFUSED\n") + e.what() + "; nothing was imported.";
  } catch (const DaError& e) {
    g_reply = "FAILED\n" + e.Format();
  }
  return g_reply.c_str();
}

}  // extern "C"
