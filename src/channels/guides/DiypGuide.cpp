/*
 * Answers requests for a channel's days from memory, or through a worker that reads the disk and
 * then the server. request makes one ask per day; ask delivers from days_ or queues a waiter in
 * waiting_, and the first waiter of a key starts fetch. arrived takes the result back on the
 * guide's thread, fills days_ and serves the waiters. days_, waiting_ and the two flags have no
 * lock and belong to that thread; fetch reads just address_ and options_. Once cancel or shutdown
 * has run, the guide takes no more requests.
 */
#include "channels/guides/DiypGuide.h"

#include "channels/Logging.h"
#include "channels/guides/DiypAddress.h"
#include "channels/guides/DiypDayCache.h"

#include <QDateTime>
#include <QMetaObject>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace channels {

namespace {

// What is kept on disk reaches back this far, for a programme list or a catch-up of last week.
constexpr int keptDaysBack = 8;
// Days of every channel the person looked at; each is a few kilobytes.
constexpr int daysInMemory = 2000;

const char* faultText(DiypFault fault)
{
    switch (fault) {
    case DiypFault::None: return "no programmes";
    case DiypFault::TooLarge: return "too large";
    case DiypFault::NotJson: return "not a DIYP answer";
    case DiypFault::NoEpgData: return "no epg_data in the answer";
    case DiypFault::OtherDate: return "the answer is for another day";
    }
    return "?";
}

} // namespace

platform::HttpOptions DiypGuideOptions::defaultHttp()
{
    platform::HttpOptions options;
    options.connectTimeout = std::chrono::milliseconds(5000);
    options.stallTimeout = std::chrono::milliseconds(10000);
    options.maxBodyBytes = diypAnswerMaxBytes + 1;   // one more than allowed tells a cut answer
    return options;
}

DiypGuide::DiypGuide(QString address, DiypGuideOptions options, QObject* parent)
    : QObject(parent), address_(std::move(address)), options_(std::move(options)), days_(daysInMemory)
{
}

DiypGuide::~DiypGuide()
{
    // Jobs reach address_ and options_ through this, so they must have ended before the members
    // go.
    shutdown();
}

void DiypGuide::cancel()
{
    // Set before the jobs are cancelled: arrived drops a result that still comes in once this is
    // set, and nothing sets it back.
    down_ = true;
    waiting_.clear();
    workers_.cancelAll();
}

void DiypGuide::shutdown()
{
    down_ = true;
    waiting_.clear();
    workers_.shutdown();
}

qint64 DiypGuide::now() const
{
    return options_.clock ? options_.clock() : QDateTime::currentSecsSinceEpoch();
}

QDate DiypGuide::dayAt(qint64 secondsSinceEpoch) const
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, QTimeZone(int(options_.utcOffsetSeconds))).date();
}

QString DiypGuide::keyOf(const QString& channel, QDate day)
{
    return day.toString(Qt::ISODate) + u'\n' + channel;
}

const DiypGuide::Day* DiypGuide::current(const QString& key, QDate day) const
{
    // The Day belongs to days_, and a later insert may delete it, so callers copy from the pointer
    // at once.
    const Day* kept = days_.object(key);
    if (!kept)
        return nullptr;
    const qint64 age = now() - kept->readAt;
    if (!kept->had)
        return age < retrySeconds ? kept : nullptr;
    // A past day that was had no longer ages; one of today or later counts for less than 43200
    // seconds.
    return day < dayAt(now()) || age < freshSeconds ? kept : nullptr;
}

std::optional<std::vector<Programme>> DiypGuide::known(const QString& channel, QDate day) const
{
    const Day* kept = current(keyOf(channel, day), day);
    // A day that lately could not be had comes back as an empty list, not as nothing.
    return kept ? std::optional(kept->programmes) : std::nullopt;
}

void DiypGuide::request(const QString& channel, const QList<QDate>& asked, QObject* context, Done done)
{
    if (down_ || !context)
        return;
    QList<QDate> days;   // a day named twice is had once
    for (const QDate day : asked)
        if (!days.contains(day))
            days.append(day);
    struct Gathering {
        std::vector<Programme> programmes;
        qsizetype left = 0;
        Done done;
    };
    // Shared by the callbacks of all the days. They run in the one context's thread, one after
    // another, so left needs no lock; the one that brings it to 0 calls done.
    auto gathering = std::make_shared<Gathering>(Gathering{{}, days.size(), std::move(done)});
    if (days.isEmpty()) {
        // With no days no callback would ever count down, so done is queued here, still after
        // request returns.
        QMetaObject::invokeMethod(context, [gathering] { gathering->done({}); }, Qt::QueuedConnection);
        return;
    }
    for (const QDate day : days) {
        ask(channel, day, Waiter{context, [gathering](const std::vector<Programme>& programmes) {
                                     gathering->programmes.insert(gathering->programmes.end(), programmes.begin(),
                                                                  programmes.end());
                                     if (--gathering->left > 0)
                                         return;
                                     std::stable_sort(gathering->programmes.begin(), gathering->programmes.end(),
                                                      [](const Programme& a, const Programme& b) {
                                                          return a.start < b.start;
                                                      });
                                     gathering->done(gathering->programmes);
                                 }});
    }
}

namespace {

void deliver(const QPointer<QObject>& context, const std::function<void(const std::vector<Programme>&)>& done,
             const std::vector<Programme>& programmes)
{
    // Queued even on the same thread, so done never runs inside request or arrived; Qt drops the
    // call when context is destroyed before it runs.
    if (context)
        QMetaObject::invokeMethod(context, [done, programmes] { done(programmes); }, Qt::QueuedConnection);
}

} // namespace

void DiypGuide::ask(const QString& channel, QDate day, Waiter waiter)
{
    const QString key = keyOf(channel, day);
    if (const Day* kept = current(key, day)) {
        deliver(waiter.context, waiter.done, kept->programmes);
        return;
    }
    // Only the first waiter of a key starts a fetch; later ones join the list, which arrived takes
    // as a whole.
    QList<Waiter>& waiters = waiting_[key];
    waiters.append(std::move(waiter));
    if (waiters.size() > 1)
        return;   // already on its way
    const QDate today = dayAt(now());
    const qint64 at = now();
    // exchange returns the old value, so only the guide's first fetch prunes the disk.
    const bool prune = !std::exchange(pruned_, true);
    inBackground([this, channel, day, today, at, prune](const std::atomic<bool>* cancel) {
                     return fetch(channel, day, today, at, prune, cancel);
                 },
                 [this, channel, day](const Read& read) { arrived(channel, day, read); });
}

void DiypGuide::inBackground(std::function<Read(const std::atomic<bool>* cancel)> work,
                             std::function<void(const Read&)> then)
{
    workers_.start([work = std::move(work), then = std::move(then)](const platform::WorkerJob& job) {
        Read read = work(job.cancelFlag());
        job.post([then, read = std::move(read)] { then(read); });
    });
}

// On a worker: what is kept on disk when it is recent enough (a past day always is), else the
// server's answer, kept for the next time; a kept day stands in when the server gives nothing.
DiypGuide::Read DiypGuide::fetch(const QString& channel, QDate day, QDate today, qint64 at, bool prune,
                                 const std::atomic<bool>* cancel) const
{
    std::optional<DiypDayCache> cache;
    if (!options_.cacheRoot.isEmpty())
        cache.emplace(options_.cacheRoot, address_);
    // On 2026-12-14 the files of 2026-12-05 and earlier go.
    if (cache && prune)
        cache->forgetBefore(today.addDays(-keptDaysBack));

    std::optional<DiypDay> kept;
    bool keptFresh = false;
    if (const std::optional<DiypDayCache::Kept> file = cache ? cache->load(channel, day) : std::nullopt) {
        DiypDay read = parseDiypAnswer(file->answer, day, options_.utcOffsetSeconds);
        if (read.fault == DiypFault::None && !read.programmes.empty()) {
            const qint64 age = at - file->writtenAt.toSecsSinceEpoch();
            // A negative age, from a file stamped later than the clock's now, does not count as
            // fresh; a day of today or later is then asked for again.
            keptFresh = day < today || (age >= 0 && age < freshSeconds);
            kept = std::move(read);
        }
    }
    if (kept && keptFresh)
        return {std::move(kept->programmes), true};

    const QString address = diypRequestAddress(address_, channel, day);
    const platform::HttpResult download =
        platform::httpGetEx(platform::requestLine(address, address), options_.http, cancel);
    // The server by its host alone: guide addresses often carry a key in their query.
    const QString server = QUrl(address_).host();
    if (*cancel)
        return {};
    DiypDay read;
    if (!download.error.isEmpty())
        qCWarning(lcChannels) << "guide of" << channel << "for" << day << "not downloaded from" << server << ":"
                              << download.error;
    else if (download.truncated)
        qCWarning(lcChannels) << "guide of" << channel << "for" << day << "from" << server << "is larger than"
                              << diypAnswerMaxBytes << "bytes";
    else
        read = parseDiypAnswer(download.body, day, options_.utcOffsetSeconds);

    // A failed or cut download leaves read at its defaults, no fault and no programmes, which
    // looks like an empty day; answered tells them apart.
    const bool answered = download.error.isEmpty() && !download.truncated;
    if (answered && read.fault == DiypFault::None && !read.programmes.empty()) {
        QString error;
        // The body is kept as it came and parsed anew on load. A failed write costs only a log
        // line.
        if (cache && !cache->store(channel, day, download.body, &error))
            qCWarning(lcChannels) << "guide of" << channel << "for" << day << "not kept:" << error;
        return {std::move(read.programmes), true};
    }
    if (answered && read.fault != DiypFault::None)
        qCWarning(lcChannels) << "guide of" << channel << "for" << day << "from" << server << ":"
                              << faultText(read.fault);
    else if (answered)
        qCDebug(lcChannels) << "guide of" << channel << "for" << day << "from" << server << "has no programmes";
    // The stale day counts as had, so memory keeps it as long as a fresh answer before the server
    // is asked again.
    if (kept)
        return {std::move(kept->programmes), true};
    return {};
}

void DiypGuide::arrived(const QString& channel, QDate day, const Read& read)
{
    const QString key = keyOf(channel, day);
    const QList<Waiter> waiters = waiting_.take(key);
    if (down_)
        return;
    // Put in days_ before anyone hears of it, so that a dayRead slot calling known finds it; days_
    // owns the new Day. Directly connected slots run before the done calls queued to this thread.
    days_.insert(key, new Day{read.programmes, read.had, now()});
    for (const Waiter& waiter : waiters)
        deliver(waiter.context, waiter.done, read.programmes);
    emit dayRead(channel, day);
}

} // namespace channels
