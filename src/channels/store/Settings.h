#pragma once
// What the person set, kept between runs in an INI file under the configuration folder: the
// channel sources and the current one, whether the last channel plays again at start, the
// player's volume, and the window's place. Read tolerantly: a file that is not ours is set aside
// (and logged) and the defaults apply, but for its sources when they can still be read; values
// out of range read as their defaults.

#include "channels/store/ChannelSource.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QSettings;

namespace channels::store {

class Settings {
public:
    explicit Settings(const QString& file);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    QList<ChannelSource> sources() const;
    void setSources(const QList<ChannelSource>& sources);
    QString currentSourceKey() const;   // empty: none chosen yet
    void setCurrentSourceKey(const QString& key);

    bool resumeLastChannel() const;     // default on
    void setResumeLastChannel(bool on);
    int volume() const;                 // 0 to 100, default 100
    void setVolume(int level);
    bool muted() const;
    void setMuted(bool muted);
    // How long a channel's line may take to show a picture before the next line is tried:
    // 3 to 30 seconds, default 8 (player/lineStartSeconds; no dialog sets it yet).
    int lineStartSeconds() const;
    QByteArray windowGeometry() const;  // QWidget::saveGeometry()'s bytes, empty when none
    void setWindowGeometry(const QByteArray& geometry);

    // Writes what changed (merged with what another window wrote meanwhile). False with the
    // reason (in words for the person) when the file cannot be written; the values stay set in
    // this run.
    bool save(QString* error = nullptr);

    // The file could not be read and was set aside under this name (empty: it was not, or it
    // could not be moved); its sources were kept when sourcesSalvaged().
    const QString& setAsideAs() const { return setAsideAs_; }
    bool sourcesSalvaged() const { return sourcesSalvaged_; }

private:
    std::unique_ptr<QSettings> settings_;
    QString setAsideAs_;
    bool sourcesSalvaged_ = false;
};

} // namespace channels::store
