#pragma once
// Graphics state the interpreter keeps for the drawing statements (display scale, READPIXEL
// results, BEGINDRAW batching, sprites). Owned by the graphics executors.

#include <cstdint>

struct GraphicsState {
  double displayScale = 1.0;  // 1, or the screen's scale under RETINA ON
  int32_t readPixelR = 0, readPixelG = 0, readPixelB = 0;
  bool batchDrawing = false;
};
