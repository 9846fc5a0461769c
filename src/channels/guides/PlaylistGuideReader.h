#pragma once
// The XMLTV guide of a playlist, read after each playlist load: the guide kept from the last read
// answers at once while the source is read again, as a stream on a worker, whatever it gives kept
// for the next start. Everything it tells, it tells on the UI thread, by its signals.

#include "channels/guides/GuideAddresses.h"
#include "channels/playlist/M3uPlaylist.h"
#include "channels/store/GuideChoices.h"
#include "channels/xmltv/XmltvGuide.h"
#include "platform/net/Http.h"
#include "platform/windows/UiThread.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace channels::store {
class GuideCache;
}

namespace channels {

struct LoadedGuide;

class PlaylistGuideReader : public QObject {
    Q_OBJECT
public:
    // What a read is for: a playlist's channels, the guide the person named (--epg, or the
    // source's own) and every one its header names, resolved against where it was read
    // (guideAddressesOf); each channel's programmes come from the first of them that has any.
    struct Request {
        std::shared_ptr<const Playlist> playlist;
        QString playlistSource;   // a downloaded playlist's guides are taken from the web only
        QString personGuide;      // the person's own guide: any address or file, before the header's
        platform::HttpOptions http;
        std::shared_ptr<const store::GuideCache> cache;   // null: nothing kept, nothing shown early
        int personGuideShiftHours = 0;   // how many hours the person's guide is off
        store::GuideChoices choices = {};  // the guide channels the person chose, by channel name
    };

    explicit PlaylistGuideReader(QObject* parent = nullptr);
    ~PlaylistGuideReader() override;   // shuts down

    // Reads the guide for the request; a request for the same guides and channels as the read
    // running (or done) lets that one go on. A playlist with no channel or no guide stops.
    void read(const Request& request);
    // Forgets the guide; a read running is cancelled and tells nothing more. Does not wait.
    void stop();
    // Stops and waits for the worker; later reads start nothing.
    void shutdown();

    bool isReading() const { return reading_; }
    // The guide read, or while a read runs the one kept from the last (null when none).
    const std::shared_ptr<const XmltvGuide>& guide() const { return guide_; }
    // The first of the source's guides, in its order, that answered as a DIYP server rather than
    // with XMLTV (its address as read, without placeholders); nothing when none has (yet).
    std::optional<GuideAddress> diypServer() const;

signals:
    void keptGuideShown();   // the kept guide answers while the source is read
    // Bytes read of the guide in hand and its size (-1 unknown); guide of guides counts from 1.
    void progress(int guide, int guides, qint64 done, qint64 total);
    void finished();         // the read has ended; guide() is what it gave (maybe nothing)
    void stopped();          // a read running was stopped before its end
    void diypServerFound();  // diypServer() has changed

private:
    struct Read;
    struct Merging;
    static LoadedGuide readGuide(const Read& read, const platform::WorkerJob& job, PlaylistGuideReader* self);
    void showKept(const std::shared_ptr<const XmltvGuide>& guide);
    void showProgress(int rank, qint64 done, qint64 total);
    void finishGuide(int rank, const std::shared_ptr<const XmltvGuide>& merged);
    void foundDiypServer(int rank);
    int firstUnread() const;

    // A source's guides are read two at a time: a slow or silent one does not hold up the rest,
    // and no more than two are ever half read.
    platform::Workers workers_{2};
    std::vector<platform::WorkerTask> tasks_;   // cancelled, the read's news still queued is dropped
    std::vector<GuideAddress> addresses_;       // of the read, in the source's order
    std::vector<bool> diypServers_;             // by place: it answered as a DIYP server
    std::vector<bool> guidesDone_;              // by the guide's place among the source's
    std::vector<std::pair<qint64, qint64>> progress_;   // by place: bytes read, size (-1 unknown)
    bool reading_ = false;
    std::shared_ptr<const XmltvGuide> guide_;   // the guides read so far, made one
    QByteArray startedFor_;    // the guide addresses and channels of the read
};

} // namespace channels
