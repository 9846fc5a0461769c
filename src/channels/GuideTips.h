#pragma once
// The programme guide tip: the balloon by the list that tells what a channel shows now and next.
// A click asks for one and its answer may come late (a download of the service's guide page), so
// each click takes a ticket: an answer never covers the tip of a later click, nor shows once a
// channel has started playing.

#include "channels/ChannelWindow.h"
#include "platform/net/Http.h"
#include "platform/windows/UiThread.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

namespace channels {

class GuideTips : public QObject {
    Q_OBJECT
public:
    // downloads: the pool the service's guide pages are read on, shared with others who read them.
    GuideTips(ChannelWindow& window, platform::Workers& downloads, QObject* parent = nullptr);

    // The tip points at `at` (screen coordinates), else at the pointer.
    void show(const QString& html, std::optional<QPoint> at);
    // Downloads the service's guide page of the channel `name` and shows what it says.
    void fetch(const QByteArray& url, const platform::HttpOptions& options, const QString& name,
               std::optional<QPoint> at);
    // For an answer that comes later: a ticket taken at the click, and the tip shown with it.
    quint64 takeTicket() { return ++requested_; }
    void showTicket(quint64 ticket, const QString& html, std::optional<QPoint> at);
    // A channel starts playing: its tip ("双击播放") has done its job, and the answers still on
    // their way for earlier clicks show none.
    void channelPlayed(int32_t handle);
    // The release that ends a double click on the channel just played is no click of its own.
    bool endsDoubleClick(int32_t handle) const;

signals:
    // Both told after the step that shows (or drops) the tip, so that a receiver may shut down.
    void tipShown(const QString& html);
    void tipDropped();   // an answer came after a later click's tip, or after a play, unshown

private:
    ChannelWindow& window_;
    platform::Workers& downloads_;
    quint64 requested_ = 0;   // one ticket per click, so that a slow answer to an
    quint64 shown_ = 0;       // earlier click never covers the tip of a later one
    quint64 closedAt_ = 0;    // tickets up to here came before a channel played
    int32_t lastPlayed_ = 0;
    QElapsedTimer sinceLastPlayed_;
};

} // namespace channels
