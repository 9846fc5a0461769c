#include "channels/playlist/PlaylistSniff.h"

#include "channels/playlist/PlaylistAddress.h"
#include "channels/playlist/PlaylistText.h"
#include "channels/playlist/TxtPlaylist.h"

#include <QByteArray>

#include <algorithm>
#include <optional>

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

// "scheme://rest" with no space in it: an address on a line of its own.
bool isAddressLine(QStringView line)
{
    return startsWithSchemeSlashes(line) && looksLikeAddress(line)
        && std::none_of(line.begin(), line.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

struct Look {
    bool text = true;
    std::optional<PlaylistForm> form;   // none: not one line either form would hold
};

// The first part of bytes (UTF-16 as UTF-8), line by line. An M3U directive anywhere in it makes
// it M3U: a list's writer may put any line before #EXTM3U, and a TXT list has none. Else a TXT
// line makes it TXT, else an address on a line of its own M3U. The last line may be cut where
// the part ends; an address cut short is an address still.
Look look(QByteArrayView bytes)
{
    QByteArray transcoded;
    QByteArrayView head = bytes.first(std::min(bytes.size(), playlistSniffBytes));
    if (startsWithUtf16Bom(head)) {
        transcoded = utf16AsUtf8(head);
        head = transcoded;
    }
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    if (mostlyNotText(head))
        return {false, std::nullopt};
    bool txt = false, address = false;
    PlaylistLines lines(head);
    QStringView raw;
    while (lines.next(&raw)) {
        const QStringView line = raw.trimmed();
        if (line.startsWith(u"#EXTM3U", Qt::CaseInsensitive) || line.startsWith(u"#EXTINF:", Qt::CaseInsensitive))
            return {true, PlaylistForm::M3u};
        txt = txt || txtGroupName(line) || isTxtChannelLine(line);
        address = address || isAddressLine(line);
    }
    if (txt)
        return {true, PlaylistForm::Txt};
    if (address)
        return {true, PlaylistForm::M3u};
    return {};
}

} // namespace

PlaylistSniff sniffPlaylist(QByteArrayView bytes)
{
    const Look seen = look(bytes);
    if (!seen.text)
        return PlaylistSniff::NotText;
    return seen.form ? PlaylistSniff::Playlist : PlaylistSniff::NoPlaylistLines;
}

PlaylistForm playlistForm(QByteArrayView bytes)
{
    return look(bytes).form.value_or(PlaylistForm::M3u);
}

} // namespace channels
