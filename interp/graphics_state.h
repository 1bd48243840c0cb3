#pragma once
// Graphics state the interpreter keeps for the drawing statements (display scale, READPIXEL
// results, BEGINDRAW batching, sprites), and the display operations shared by the executors and
// the view.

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
  double displayScale = 1.0;  // 1, or the screen's scale under RETINA ON
  int32_t readPixelR = 0, readPixelG = 0, readPixelB = 0;
  bool batchDrawing = false;
  DaArray<DaRect> pendingRedraws{8};  // points, in drawing order, while batchDrawing
  DaArray<Sprite> sprites;
};

// A changed region of the layer, in pixels: shown at once, or held while BEGINDRAW is in force.
void RequestRedraw(Interpreter& interp, const DaRect& pixels);
void BeginBatch(Interpreter& interp);
void EndBatch(Interpreter& interp);
