#pragma once
// The native canvas over a cairo context that a host or a test draws into (the window's screen).

#include <memory>

#include "terminal/canvas.h"

std::unique_ptr<Canvas> CanvasOverContext(cairo_t* context);
