#pragma once
// Where the channels come from: the channel service at a base address, or an M3U playlist (an
// http(s) address or a file) with, if the person gave one, an XMLTV guide that is read before
// the ones the playlist names.

#include <QList>
#include <QString>

namespace channels::store {

struct ChannelSource {
    enum class Kind { Service, Playlist };
    Kind kind = Kind::Service;
    QString address;        // service: its base address; playlist: http(s) address or absolute path
    QString guideAddress;   // service: the guide service's base; playlist: a guide, or empty
    QString title;          // the person's name for it; empty: shown by its address
    int guideShiftHours = 0;   // playlist: how many hours the guide above is off (its programmes moved on by it)

    // Names the source in every store (favourites, history, caches): the kind and the address,
    // so that renaming a source or changing its guide keeps what was kept for it.
    QString key() const;
    QString displayName() const;

    friend bool operator==(const ChannelSource&, const ChannelSource&) = default;
};

// How far a guide may be said to be off, either way.
inline constexpr int kMaxGuideShiftHours = 24;

// A playlist as a person or a file manager gives it: http(s) addresses stay as they are; a path
// or a file: address becomes an absolute, clean path, so that the same file is one source
// however it was named.
QString normalisedPlaylistAddress(const QString& given);

// The index of the source with that key, or -1.
int indexOfSource(const QList<ChannelSource>& sources, const QString& key);

} // namespace channels::store
