#pragma once
// Both forms of list end here: each entry the parser reads becomes a channel, or a further line
// of the channel of the same name in the same group met before it. Lists give a channel several
// lines by writing it again (M3U) or by joining addresses with "#" (TXT), and viewers expect one
// row per channel either way. Pure, QtCore only.

#include "channels/playlist/M3uPlaylist.h"
#include "channels/playlist/PlaylistTexts.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

namespace channels {

// A channel keeps at most this many lines; the rest are left out and counted in one warning.
inline constexpr size_t maxLinesPerChannel = 100;

class PlaylistBuilder {
public:
    // expectedEntries: about how many entries the list holds (never fewer than channels), so that
    // the channels are made at their size rather than grown by doubling.
    PlaylistBuilder(Playlist& playlist, size_t expectedEntries);

    // A group's name, held once however many channels are in it.
    QString sharedGroup(const QString& name);

    // An entry with its first line in address, headers and label (no more lines): a new
    // channel, or a line of the earlier channel of its name in its first group, which takes the
    // entry's logo, tvg-id, tvg-name, tvg-chno, tvg-shift where it has none and its further
    // groups. An address the channel has already is not added again.
    void add(PlaylistChannel&& entry);
    // A further line of the entry added last.
    void addLine(ChannelLine&& line);
    // A line of the text that is no entry, nor anything else the form knows.
    void skip(QStringView line);
    // After the last entry: gives back room the merges left unused, and says in one warning each
    // what was skipped and what was left out.
    void finish();

private:
    void addToChannel(PlaylistChannel& channel, ChannelLine&& line);
    void keepTexts(PlaylistChannel& channel);
    uint32_t* slotFor(const QString& group, const QString& name);
    void growIndex();

    Playlist& playlist_;
    PlaylistTexts texts_;   // where the channels' texts are kept, as the parser's go
    QSet<QString> groupNames_;
    // Channels by group and name: open addressing over channel indexes plus one (0: free),
    // never more than half full. A hash lookup per entry, four bytes a slot.
    std::vector<uint32_t> slots_;
    size_t current_ = SIZE_MAX;   // the channel the entry added last went to
    size_t leftOut_ = 0;          // lines past a channel's maxLinesPerChannel
    QString firstCrowded_;        // the first channel that had lines left out
    size_t skipped_ = 0;
    QString firstSkipped_;
};

} // namespace channels
