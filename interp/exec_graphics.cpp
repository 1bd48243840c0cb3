// Placeholder executors of the drawing statements: dispatched, and do nothing yet.
#include "interp/executors.h"
#include "interp/interpreter.h"

void ExecColor(Interpreter&, char) {}
void ExecCls(Interpreter&) {}
void ExecPoint(Interpreter&) {}
void ExecLineRect(Interpreter&, char) {}
void ExecCircle(Interpreter&) {}
void ExecShape(Interpreter&) {}
void ExecTriangle(Interpreter&) {}
void ExecPieChart(Interpreter&) {}
void ExecTextFont(Interpreter&) {}
void ExecDrawText(Interpreter&) {}
void ExecRetina(Interpreter&) {}
void ExecBeginDraw(Interpreter&) {}
void ExecEndDraw(Interpreter&) {}
void ExecLoadSprite(Interpreter&) {}
void ExecDrawSprite(Interpreter&) {}
void ExecSaveSprite(Interpreter&) {}
void ExecReadPixel(Interpreter&) {}
void ReleaseAllSprites(Interpreter&) {}
double SpriteWidth(Interpreter&, int32_t) {
  return 0;
}
double SpriteHeight(Interpreter&, int32_t) {
  return 0;
}
