#pragma once
// The procedures the control installs on its list window and on its host.

#include "grouplist/ControlState.h"

namespace grouplist {

constexpr uint32_t repaintRowMessage = platform::msg::User + 1;

intptr_t listWindowProc(QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam);
intptr_t hostWindowProc(QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam);
void handleClick(ControlState& s, uint32_t message, int row, int x, int y);
void updateHotIcon(ControlState& s, int row, int x, int y);
void changeSelection(ControlState& s, int row);
void clearSelection(ControlState& s);
void setItemRowHeights(ControlState& s, int height, int keptRow);
// The list window waiting for its mouse-leave notification (one for the process), or null.
QWidget* trackedWindow();

} // namespace grouplist
