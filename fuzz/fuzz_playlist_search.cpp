// The playlist reader and the search over what it reads: whatever the playlist and the keyword
// (emoji, controls, unpaired surrogates, very long text), reading and matching end, a search's
// channels are the playlist's own under their own groups, and a keyword typed letter by letter
// (matching only the last matches each time) finds exactly what it finds at once.
//
// The input: the keyword's bytes up to the first NUL (UTF-8, else raw), then the playlist.
#include "FuzzInput.h"
#include "channels/ChannelFilter.h"
#include "channels/playlist/PlaylistRead.h"
#include "channels/playlist/PlaylistSource.h"
#include "channels/search/SearchIndex.h"

using namespace channels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QString keyword = QString::fromUtf8(cut < 0 ? QByteArray() : bytes.left(cut));
    const Playlist playlist = readPlaylist(cut < 0 ? bytes : bytes.mid(cut + 1));
    const std::vector<ChannelListEntry> entries = playlistEntries(playlist, groupPlaylist(playlist));

    const std::vector<ChannelListEntry> found = searchEntries(entries, &playlist, keyword);
    for (const ChannelListEntry& e : found) {
        if (e.kind == ChannelListEntry::Kind::Channel) {
            fuzz::check(e.channel >= 0 && size_t(e.channel) < playlist.channels.size(), "a found channel is the playlist's");
            fuzz::check(playlist.channels[size_t(e.channel)].name == e.name, "under its own name");
        }
    }
    fuzz::check(found.size() <= entries.size(), "a search finds no more than the list holds");

    // Letter by letter, as typed, against all at once.
    const std::shared_ptr<const search::SearchIndex> index = buildSearchIndex({}, entries, &playlist);
    std::vector<search::Found> narrowed;
    search::Keyword previous;
    for (qsizetype n = 1; n <= std::min<qsizetype>(keyword.size(), 80); ++n) {
        const search::Keyword k = search::prepareKeyword(QStringView(keyword).left(n));
        if (k.empty())
            continue;
        narrowed = index->find(k, k.narrows(previous) ? &narrowed : nullptr);
        const std::vector<search::Found> all = index->find(k);
        fuzz::check(narrowed.size() == all.size(), "typing narrows to what the whole keyword finds");
        for (size_t i = 0; i < all.size(); ++i)
            fuzz::check(narrowed[i].channel == all[i].channel && narrowed[i].rank == all[i].rank, "the same channels");
        previous = k;
    }
    // Every name against every channel's name as a keyword (a few): a name finds itself.
    for (size_t i = 0; i < std::min<size_t>(playlist.channels.size(), 8); ++i) {
        const QString& name = playlist.channels[i].name;
        if (!search::prepareKeyword(name).empty())
            fuzz::check(search::matchName(name, name) == search::WholeName, "a name finds itself, whole");
    }
    return 0;
}
