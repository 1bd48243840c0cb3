#pragma once
// The browser's screen canvas: the page registers its Canvas 2D context and draws the view into it.

#include <memory>

#include "terminal/canvas.h"

std::unique_ptr<Canvas> CanvasOverScreen(int id);
