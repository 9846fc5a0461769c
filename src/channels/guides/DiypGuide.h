#pragma once
// A DIYP guide server as the window asks it: one channel's programmes on one day, from memory,
// else from the days kept on disk, else from the server, a few requests at once. A day that
// could not be had (no answer, an error page, no programmes) is asked again at most once an
// hour, however often it is wanted. Answers come back on the guide's thread, never after the
// asker is gone; shutting down cancels the downloads and waits for them.

#include "channels/guides/DiypAnswer.h"
#include "platform/net/Http.h"
#include "platform/windows/UiThread.h"

#include <QCache>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace channels {

struct DiypGuideOptions {
    QString cacheRoot;                               // where days are kept; empty: only in memory
    qint64 utcOffsetSeconds = beijingOffsetSeconds;  // the zone of the server's clock times
    platform::HttpOptions http = defaultHttp();
    std::function<qint64()> clock;                   // seconds since the epoch; empty: the system's

    static platform::HttpOptions defaultHttp();
};

class DiypGuide : public QObject {
    Q_OBJECT
public:
    static constexpr int maxDownloads = 4;
    static constexpr qint64 retrySeconds = 3600;
    // A kept day of today or later is asked again after this long: guides are corrected.
    static constexpr qint64 freshSeconds = 12 * 3600;

    using Done = std::function<void(const std::vector<Programme>&)>;

    explicit DiypGuide(QString address, DiypGuideOptions options = {}, QObject* parent = nullptr);
    ~DiypGuide() override;   // shuts down

    const QString& address() const { return address_; }
    qint64 utcOffsetSeconds() const { return options_.utcOffsetSeconds; }
    // The server's day at a moment: what "today" is for its clock times.
    QDate dayAt(qint64 secondsSinceEpoch) const;

    // The day as memory has it now, without asking anyone; nothing when it is not known (or is
    // due to be asked again).
    std::optional<std::vector<Programme>> known(const QString& channel, QDate day) const;

    // done gets the channel's programmes on the days (by start, none for a day that could not be
    // had), once, in context's thread after this returns; never when context is gone first or
    // the guide shuts down first.
    void request(const QString& channel, const QList<QDate>& days, QObject* context, Done done);

    // Cancels the downloads without waiting (their answers are dropped); shutdown waits.
    void cancel();
    void shutdown();

signals:
    // A day arrived from disk or the server (also one that holds no programme).
    void dayRead(const QString& channel, QDate day);

private:
    struct Day {
        std::vector<Programme> programmes;
        bool had = false;        // false: could not be had; asked again after retrySeconds
        qint64 readAt = 0;
    };
    struct Read {
        std::vector<Programme> programmes;
        bool had = false;
    };
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(const std::vector<Programme>&)> done;
    };

    static QString keyOf(const QString& channel, QDate day);
    qint64 now() const;
    const Day* current(const QString& key, QDate day) const;
    void ask(const QString& channel, QDate day, Waiter waiter);
    Read fetch(const QString& channel, QDate day, QDate today, qint64 at, bool prune,
               const std::atomic<bool>* cancel) const;   // on a worker
    void arrived(const QString& channel, QDate day, const Read& read);
    // The one way this guide runs work off its thread and takes the result back onto it.
    void inBackground(std::function<Read(const std::atomic<bool>* cancel)> work,
                      std::function<void(const Read&)> then);

    QString address_;
    DiypGuideOptions options_;
    QCache<QString, Day> days_;              // by channel and day, each day weighing one
    QHash<QString, QList<Waiter>> waiting_;  // days asked for and not yet here
    platform::Workers workers_{maxDownloads};
    bool down_ = false;
    bool pruned_ = false;
};

} // namespace channels
