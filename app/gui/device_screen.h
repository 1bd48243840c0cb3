#pragma once
// The device record from the real screen: the output view's size in points, the scale (device
// pixel ratio), portrait when the view is taller than wide, a tablet when the screen is 7 inches
// or more across (or does not tell its size) or takes touches.

class QWidget;

void FillDeviceFromScreen(const QWidget& outputView);
// The window was resized: the record's orientation follows the view's shape.
void UpdateDeviceOrientation(const QWidget& outputView);
