#pragma once
// The desktop session's message bus, when there is one. Asked for only where the session names
// it: without a bus the desktop's media controls and the screen-saver hold are left out, and
// no bus daemon is started on the program's behalf.

#include <QDBusConnection>
#include <QLoggingCategory>
#include <optional>

// The media controls' and the screen-saver hold's messages (debug: what was left out and why).
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)

namespace app {

std::optional<QDBusConnection> sessionBus();

} // namespace app
