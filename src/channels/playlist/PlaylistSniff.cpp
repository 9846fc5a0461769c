#include "channels/playlist/PlaylistSniff.h"

#include <algorithm>
#include <cctype>

namespace channels {

namespace {

// Control bytes other than the white space of text files. Text in UTF-8 or GBK has next to none;
// compressed or binary data has about one byte in eight, a program far more.
bool isControl(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1b) || c == 0x7f;
}

bool mostlyNotText(QByteArrayView head)
{
    const auto controls = std::count_if(head.begin(), head.end(), [](char c) { return isControl(uchar(c)); });
    return controls * 20 > head.size();   // more than one byte in twenty
}

bool startsWithCaseless(QByteArrayView line, QByteArrayView prefix)
{
    if (line.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (std::tolower(uchar(line[i])) != std::tolower(uchar(prefix[i])))
            return false;
    return true;
}

// "scheme://rest" with no space in it: an address on a line of its own.
bool isAddressLine(QByteArrayView line)
{
    const qsizetype colon = line.indexOf("://");
    if (colon <= 0 || line.size() == colon + 3)
        return false;
    if (!std::isalpha(uchar(line[0])))
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const uchar c = uchar(line[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return std::none_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

QByteArrayView trimmed(QByteArrayView line)
{
    while (!line.isEmpty() && std::isspace(uchar(line.front())))
        line = line.sliced(1);
    while (!line.isEmpty() && std::isspace(uchar(line.back())))
        line.chop(1);
    return line;
}

} // namespace

PlaylistSniff sniffPlaylist(QByteArrayView bytes)
{
    QByteArrayView head = bytes.first(std::min(bytes.size(), playlistSniffBytes));
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    if (mostlyNotText(head))
        return PlaylistSniff::NotText;
    // The last line may be cut where the head ends; an address cut short is an address still.
    // CRLF, LF and a lone CR each end a line.
    while (!head.isEmpty()) {
        const auto stop = std::find_if(head.begin(), head.end(), [](char c) { return c == '\n' || c == '\r'; });
        const qsizetype end = stop == head.end() ? -1 : qsizetype(stop - head.begin());
        const QByteArrayView line = trimmed(end < 0 ? head : head.first(end));
        head = end < 0 ? QByteArrayView() : head.sliced(end + 1);
        if (startsWithCaseless(line, "#EXTM3U") || startsWithCaseless(line, "#EXTINF:") || isAddressLine(line))
            return PlaylistSniff::Playlist;
    }
    return PlaylistSniff::NoPlaylistLines;
}

} // namespace channels
