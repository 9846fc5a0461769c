#pragma once
// A programme guide cut down to what the player shows: the programmes of the playlist's own
// channels near the present, out of an XMLTV file that may describe thousands of others. Titles
// share one UTF-8 pool and times are plain numbers, so a guide of a thousand channels stays a few
// megabytes. Read-only once built (XmltvReader builds it), so any thread may ask it.

#include "channels/xmltv/XmltvSchedule.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace channels {

// A playlist channel as the guide matches it: by its tvg-id (may be empty), else by its display
// name (tvg-name, else the name), else by its own name when the tvg-name named nothing.
struct GuideChannel {
    QString tvgId;
    QString name;
    qint64 shiftSeconds = 0;   // the playlist's tvg-shift: this channel's guide times are this far off
    QString ownName = {};      // the channel's name when name is its tvg-name; else empty
    // The guide channel the person chose for it by hand: looked for by this id before anything
    // else; its display name is what a DIYP server is asked for. Both empty when none was chosen.
    QString guideId = {};
    QString guideName = {};
};

// A channel a guide describes, as a person picks one from a list: its id and its first display
// name (maybe empty).
struct ListedGuideChannel {
    QString id;
    QString name;
    bool operator==(const ListedGuideChannel&) const = default;
};
// A guide lists at most this many channels, each cut to listedTextBytes per text: a few
// megabytes however large or hostile the file.
constexpr size_t maxListedGuideChannels = 50000;
constexpr size_t listedTextBytes = 200;

// The span of time a guide keeps: programmes overlapping [from, to), in seconds since the epoch.
struct GuideWindow {
    qint64 from = 0;
    qint64 to = 0;
    // A day back (a tip opened just after midnight still finds the evening) and two ahead.
    static GuideWindow around(qint64 now) { return {now - 86400, now + 2 * 86400}; }
};

class XmltvGuide {
public:
    // A channel with a tvg-id that names an XMLTV channel takes that channel's programmes; one
    // without, or whose tvg-id names none, the programmes of the first XMLTV channel one of whose
    // display names has its name's key (guideNameKey), else its own name's. By start; equal starts
    // in file order.
    std::vector<Programme> programmesOf(const GuideChannel& channel) const;
    OnAirAndNext onAirAndNext(const GuideChannel& channel, qint64 at) const;
    // Whether the guide describes that channel at all (it may have no programme in the window).
    bool hasChannel(const GuideChannel& channel) const;
    // The same for a channel known by a tvg-id and one name.
    std::vector<Programme> programmesOf(const QString& tvgId, const QString& name) const;
    OnAirAndNext onAirAndNext(const QString& tvgId, const QString& name, qint64 at) const;
    bool hasChannel(const QString& tvgId, const QString& name) const;

    size_t programmeCount() const { return programmes_.size(); }
    // Every channel the guide (each guide, once merged) describes, the first of each id, in the
    // order they were met.
    std::vector<ListedGuideChannel> listedChannels() const;
    size_t listedCount() const { return listedCount_; }
    size_t listedBytes() const { return listed_.size(); }
    // Programmes of wanted channels left out for bad or missing times.
    int skippedProgrammes() const { return skipped_; }

    // The guide as bytes to keep, and back (XmltvGuideBytes.cpp); nothing when the bytes are
    // not a whole guide of this form.
    QByteArray toBytes() const;
    static std::optional<XmltvGuide> fromBytes(const QByteArray& bytes);

private:
    friend class XmltvGuideBuilder;
    friend class XmltvGuideMerge;

    static constexpr qint64 kNoStop = INT64_MIN;
    struct Stored {
        qint64 start = 0;
        qint64 stop = kNoStop;
        uint32_t titleOffset = 0;
        uint32_t titleSize = 0;
    };
    struct Range {
        uint32_t begin = 0;
        uint32_t end = 0;
    };

    const Range* rangeOf(const GuideChannel& channel) const;
    const Range* rangeNamed(const QString& name) const;

    std::vector<Stored> programmes_;   // grouped by channel, by start within one
    std::vector<Range> channels_;
    std::string titles_;               // UTF-8
    QHash<QString, int> byId_;         // tvg-id -> channels_ index
    QHash<QString, int> byName_;       // display name's key -> channels_ index
    // A guide merged from several: each playlist channel's own programmes, by identityOf (the
    // channels were matched in the guides they came from).
    QHash<QString, int> byWanted_;
    static QString identityOf(const GuideChannel& channel);
    int skipped_ = 0;
    // The listed channels as UTF-8, "id\0name\0" each: one block, not two strings a channel.
    std::string listed_;
    size_t listedCount_ = 0;
    // Adds one to a listing block, its texts cut; false, adding nothing, when the block is full.
    static bool appendListed(std::string& block, size_t& count, std::string_view id, std::string_view name);
    template <typename Each>
    void forEachListed(Each each) const;
};

// Collects a guide's parts while a file is read: XMLTV channels as they are found, programmes
// with their titles in UTF-8 as the parser hands them over. No QString per programme.
class XmltvGuideBuilder {
public:
    // A new guide channel for the XMLTV channel id (UTF-8), known from a <channel> element or
    // from programmes naming it; its index.
    int addChannel(const std::string& id);
    // Claims a display name's key for the channel unless an earlier channel holds it.
    void claimName(const QString& nameKey, int channel);
    void addProgramme(int channel, qint64 start, std::optional<qint64> stop, std::string_view title);
    void countSkipped() { ++skipped_; }
    // Lists a channel the file describes, unless its id is listed already or the list is full.
    void listChannel(std::string_view id, std::string_view firstName);
    int skipped() const { return skipped_; }
    size_t programmeCount() const { return pending_.size(); }

    // The channel that claimed the name's key, or -1.
    int channelNamed(const QString& nameKey) const { return names_.value(nameKey, -1); }

    // The guide of the channels marked in keep (by index), a read-only value any thread may ask.
    XmltvGuide build(const std::vector<bool>& keep) &&;

private:
    struct Pending {
        int channel;
        XmltvGuide::Stored stored;
    };
    std::vector<std::string> ids_;
    QHash<QString, int> names_;
    std::vector<Pending> pending_;
    std::string titles_;
    int skipped_ = 0;
    std::string listed_;
    size_t listedCount_ = 0;
    QSet<QByteArray> listedIds_;
};

template <typename Each>
void XmltvGuide::forEachListed(Each each) const
{
    for (size_t at = 0; at < listed_.size();) {
        const size_t idEnd = listed_.find('\0', at);
        const size_t nameEnd = listed_.find('\0', idEnd + 1);
        each(std::string_view(listed_).substr(at, idEnd - at),
             std::string_view(listed_).substr(idEnd + 1, nameEnd - idEnd - 1));
        at = nameEnd + 1;
    }
}

} // namespace channels
