#pragma once
// The procedures the control installs on its list window and on its host.

#include "grouplist/ControlTable_p.h"

namespace grouplist {

constexpr uint32_t repaintRowMessage = platform::msg::User + 1;

intptr_t listWindowProc(QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam);
// The host's procedure of the control with that id.
intptr_t hostWindowProc(ControlId id, QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam);
void handleClick(ControlState& s, uint32_t message, int row, int x, int y);
void updateHotIcon(ControlState& s, int row, int x, int y);
void changeSelection(ControlState& s, int row);
void clearSelection(ControlState& s);
// Brings selectedRow and hoverRow to the rows where their elements stand now (-1 when an
// element has no row any more), after rows were inserted, removed or reordered.
void followTrackedRows(ControlState& s);
// The height of a new item row: the enlarged height only for the selected element.
int itemRowHeightFor(const ControlState& s, ItemHandle h);
void setItemRowHeights(ControlState& s, int height, int keptRow);
// Runs an owner's hook, from a copy: a hook may replace the hooks while it runs.
void callHook(const Hook& hook, int32_t a, int32_t b, int32_t c);
// Keys and typed characters of a focused list window; 1 when taken (Keyboard.cpp).
intptr_t handleKeyDown(ControlState& s, int key, Qt::KeyboardModifiers modifiers);
intptr_t handleChar(ControlState& s, char16_t typed);
// The row the keys act on: the selected one, else the first.
int focusRow(const ControlState& s);
bool showsFocusFrame(const ControlState& s, int row);
void drawFocusFrame(QPainter& p, const QRect& row);
// The list window waiting for its mouse-leave notification (one for the process), or null.
QWidget* trackedWindow();

} // namespace grouplist
