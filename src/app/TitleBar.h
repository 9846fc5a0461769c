#pragma once
// What a platform title bar does for a window, for a frameless window whose skin draws its own:
// moving it with the mouse, maximising and restoring, keeping it above other windows.

#include <QPoint>

class QWidget;

namespace app {

// Starts an interactive move of window with the mouse from the point where the left button went
// down; nothing while the window is maximised. The window manager does the move where it can;
// where it cannot (no window manager, the offscreen platform) the window follows the mouse
// until the button is released.
void startWindowMove(QWidget* window, QPoint pressGlobal);

void toggleMaximized(QWidget* window);

// Changing this flag makes the platform hide the window; it is shown again where it was, and
// maximised again when it was.
void setStaysOnTop(QWidget* window, bool onTop);
bool staysOnTop(const QWidget* window);

} // namespace app
