#pragma once
// Open data files and the listing/catalogue paging state. Owned by the storage and data-file
// executors.

#include <cstdint>

struct FileState {
  bool eofFlag = false;
  bool listPaging = false;
  int32_t listNext = 0;
  bool dirPaging = false;
  int32_t dirNext = 0;
};
