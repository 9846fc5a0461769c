#include "app/desktop/SessionBus.h"

#include <QDBusError>
#include <QFileInfo>

Q_LOGGING_CATEGORY(lcDesktop, "tv.desktop", QtWarningMsg)

namespace app {

std::optional<QDBusConnection> sessionBus()
{
    // libdbus would otherwise try to launch a bus of its own for an X display.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool named = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
        || (!runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists());
    if (!named) {
        qCDebug(lcDesktop) << "no session bus: media controls and the screen-saver hold left out";
        return std::nullopt;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcDesktop) << "session bus not reached:" << bus.lastError().message();
        return std::nullopt;
    }
    return bus;
}

} // namespace app
