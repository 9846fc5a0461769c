#pragma once
// The window joined to the desktop session: its media controls (MPRIS2) follow the channel
// playing and change channels, and the screen saver is held off while a channel plays. For a
// person's window only; without a session bus both are left out.

namespace app {

class MainWindow;

void joinDesktopSession(MainWindow& window);

} // namespace app
