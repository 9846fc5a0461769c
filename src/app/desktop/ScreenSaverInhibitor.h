#pragma once
// Keeps the screen saver off while a channel plays (org.freedesktop.ScreenSaver.Inhibit), and
// lets it be again when playback stops, fails or the program ends. Without a session bus or a
// screen-saver service it does nothing (said at debug level).

#include <QDBusConnection>
#include <QObject>
#include <optional>

namespace app {

class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(std::optional<QDBusConnection> bus, QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void setPlaying(bool playing);
    bool holding() const { return cookie_ != 0; }

private:
    void inhibit();
    void release(bool wait = false);

    std::optional<QDBusConnection> bus_;
    bool wanted_ = false;
    bool asking_ = false;
    uint cookie_ = 0;
};

} // namespace app
