#pragma once
// Internal to the list control (not part of its API): the records of the live controls, the
// handle counter they share and the built-in arrow picture.

#include "grouplist/ControlState.h"

#include <memory>

class QPainter;

namespace grouplist {

// A fresh id for a control about to be created.
ControlId newControlId();
// Takes a new control's record (its id and listWindow set). The record is released when its
// list window is destroyed.
void registerControl(std::unique_ptr<ControlState> state);
// The record of a live control, or null. Constant time.
ControlState* findControlState(ControlId id);
ControlState* findControlState(const platform::ListBox* listWindow);
// Keeps a record alive while code that may run a hook (which may destroy the list window)
// still uses it; empty when there is none.
std::shared_ptr<ControlState> holdControlState(const platform::ListBox* listWindow);
// Number of live controls.
size_t controlCount();

// The process-wide handle counter (0 until the first create seeds it).
int32_t& handleCounter();
// The group arrow picture (two 11 x 11 cells, magenta key); 0 while no control lives.
platform::PictureHandle groupArrowPicture();
// The built-in 846-byte BMP file the arrow picture is made from.
QByteArray groupArrowBitmapBytes();
// The arrow of a cell (1 right, 2 down) drawn as a shape into the 11 x 11 logical pixels at
// (x, y), in the picture's shades, at the painter's density.
void drawGroupArrowShape(QPainter& p, int x, int y, int cell);

} // namespace grouplist
