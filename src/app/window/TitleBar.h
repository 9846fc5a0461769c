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

// Follows window's maximise and restore from now on, whoever asks for them (the button, the task
// bar, a key): a restore returns to the geometry the window had before the maximise. The window
// manager does that where one runs; without one (a bare X server) nothing would, and the window
// would keep the work area's size after a restore.
void followMaximize(QWidget* window);
// Maximised means the work area: the task bar stays visible. For a window laid out anew.
void fitMaximizedToWorkArea(QWidget* window);

// Changing this flag makes the platform hide the window; it is shown again where it was, and
// maximised again when it was.
void setStaysOnTop(QWidget* window, bool onTop);
bool staysOnTop(const QWidget* window);

} // namespace app
