#pragma once
// Graphics state the interpreter keeps for the drawing statements: READPIXEL's results and the
// sprites. The display scale and BEGINDRAW's batching belong to the view.

#include <cstdint>

#include "dalib/da_array.h"
#include "dalib/da_bitmap.h"

struct Interpreter;

// One sprite: its id (1 and up, unique) and its image, or none after a failed load.
struct Sprite {
  int32_t spriteId = 0;
  DaBitmapPtr image;
  float imageScale = 1;  // pixels per point of the image
};

struct GraphicsState {
  int32_t readPixelR = 0, readPixelG = 0, readPixelB = 0;
  DaArray<Sprite> sprites;
};
