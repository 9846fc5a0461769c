// Extended M3U playlists read as a pure function: encodings and line ends, the #EXTINF
// attributes and name, groups, directives to skip, bare addresses and relative ones, and the
// details real lists carry: request headers in their forms, labels, several groups, the channel
// number and the guide's shift; entries of one channel written again becoming its lines.
#include "PlaylistDescription.h"

#include "channels/playlist/M3uPlaylist.h"
#include "channels/playlist/PlaylistChannels.h"
#include "channels/playlist/PlaylistSniff.h"
#include "channels/playlist/PlaylistTexts.h"
#include "platform/text/Gbk.h"

#include <QtTest>

using channels::parsePlaylist;

namespace {

// name|tvg-id|logo|group|address of every channel, one line each.
QStringList summary(const channels::Playlist& p)
{
    QStringList out;
    for (const auto& c : p.channels)
        out << QStringList{c.name, c.tvgId, c.logo, c.group, c.address}.join(u'|');
    return out;
}

// "group:name,name" for each group, in order.
QStringList groupShape(const channels::Playlist& p, const std::vector<channels::PlaylistGroup>& groups)
{
    // A group holds indices into p.channels, not channels, so p has to be the very playlist the
    // groups were made from.
    QStringList out;
    for (const auto& g : groups) {
        QStringList names;
        for (size_t i : g.channels)
            names << p.channels[i].name;
        out << g.name + ":" + names.join(u',');
    }
    return out;
}

} // namespace

// Most tests here are tables: a playlist's bytes go through the parser, the result is flattened
// into one string per channel, and the list of strings is compared whole, so a channel too many or
// in the wrong order fails as well as a wrong field. The sniffing table stops before parsing. The
// last two tests cover what lives on after it: the table from item handles to entries, and the
// texts that share blocks of memory.
class TestPlaylist : public QObject {
    Q_OBJECT
private slots:
    void channels_data();
    void channels();
    void detailsRealListsUse_data();
    void detailsRealListsUse();
    void aChannelStandsInEachOfItsGroups();
    void textIsUtf8OrGbk();
    void guideAddressesComeFromTheHeader();
    void groupsKeepTheirFirstOrder();
    void channelTableFindsEachItemsChannel();
    void whatIsAPlaylist_data();
    void whatIsAPlaylist();
    void entriesOfOneChannelAreItsLines_data();
    void entriesOfOneChannelAreItsLines();
    void catchupAttributes_data();
    void catchupAttributes();
    void keptTextsAreTextsOfTheirOwn();
};

// Told from the first bytes, before anything is parsed: a playlist in any of the forms people
// keep them in stays one; a picture, a program or a page of prose is not.
void TestPlaylist::whatIsAPlaylist_data()
{
    using channels::PlaylistSniff;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sniffed");
    // The enum travels as an int, which a test column can hold and a failing comparison can print
    // without the type being declared to Qt.
    const int playlist = int(PlaylistSniff::Playlist), notText = int(PlaylistSniff::NotText),
              prose = int(PlaylistSniff::NoPlaylistLines);
    QTest::newRow("extended M3U") << QByteArray("#EXTM3U\n#EXTINF:-1,a\nhttp://h/a\n") << playlist;
    QTest::newRow("lower case, BOM, CRLF") << QByteArray("\xEF\xBB\xBF#extm3u\r\n") << playlist;
    // No header is needed: a blank line and leading spaces before #EXTINF do not hide it.
    QTest::newRow("#EXTINF without header") << QByteArray("\n  #EXTINF:-1,a\nlive/a.m3u8\n") << playlist;
    QTest::newRow("plain list of addresses") << QByteArray("rtmp://h/live\nhttp://h/b.m3u8\n") << playlist;
    // One address line is enough even after prose, and the lone CR at its end counts as a line
    // end.
    QTest::newRow("address after prose") << QByteArray("频道列表\n\nhttps://h/a.m3u8\r") << playlist;
    QTest::newRow("GBK header") << (QByteArray("#EXTM3U\n#EXTINF:-1,") + platform::encodeGbk(QStringLiteral("新闻"))) << playlist;
    QTest::newRow("empty") << QByteArray() << prose;
    QTest::newRow("a web page") << QByteArray("<html><body>Not found http://h/x</body></html>\n") << prose;
    QTest::newRow("prose") << QByteArray("Dear viewer,\nthe list moved to our new site.\n") << prose;
    // An address counts where the line begins with it. Accepting one anywhere would turn this
    // sentence, and the web page two rows up, into playlists.
    QTest::newRow("address inside a sentence") << QByteArray("see http://h/a.m3u for the list\n") << prose;
    QTest::newRow("a scheme alone") << QByteArray("http://\n") << prose;
    // The length is given because the bytes hold zeros, at the first of which a plain literal
    // would end. The literal is split after \x7f because E is a hex digit and would be read as
    // part of the escape.
    QTest::newRow("a program") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20) << notText;
    // Split before the 3, since \0 followed by 3 would be one octal escape. The BOM is what makes
    // the zero bytes acceptable: the next row has the same header without it and is no text.
    QTest::newRow("UTF-16 with its BOM") << QByteArray("\xFF\xFE#\0E\0X\0T\0M\0" "3\0U\0", 16) << playlist;
    QTest::newRow("UTF-16 without a BOM") << QByteArray("#\0E\0X\0T\0M\0" "3\0U\0\n\0", 16) << notText;
    QTest::newRow("TXT groups") << QByteArray("央视频道,#genre#\n") << playlist;
    // A TXT channel is a name, a comma and an address; the note above has no comma and does not
    // decide against the rest.
    QTest::newRow("TXT channel after a note") << QByteArray("更新于 2026-12-01\nCCTV-1,http://h/1.m3u8$高清\n") << playlist;
    QTest::newRow("TXT in GBK") << (platform::encodeGbk(QStringLiteral("卫视,")) + "rtmp://h/live\r\n") << playlist;
    QTest::newRow("TXT, relative address") << QByteArray("a,live/a.m3u8\n") << playlist;
    // A comma alone proves nothing. After the one in the second line comes "then:", not an
    // address, so the line is still prose.
    QTest::newRow("prose with commas") << QByteArray("Hello, world.\nSee you, then: http://h/a.m3u8 is gone\n") << prose;
    QTest::newRow("a name without an address") << QByteArray("CCTV-1,\nCCTV-2,soon\n") << prose;
    // Behind the comma stands what looks like an address, so the markup at the start of the line
    // has to rule it out.
    QTest::newRow("markup with a comma") << QByteArray("<a href=\"x\">a,http://h/a.m3u8</a>\n") << prose;
    QByteArray picture("\x89PNG\r\n\x1a\n", 8);
    // 7919 is odd and so shares no factor with 256: 256 steps in a row give each byte value once,
    // and 4096 steps give each sixteen times. Being computed and not random, the bytes are the
    // same in every run and a failure can be repeated.
    for (int i = 0; i < 4096; ++i)
        picture += char((i * 7919) % 256);   // every byte value alike, as compressed data has them
    QTest::newRow("a picture") << picture << notText;
    // Only the first part is looked at: a playlist line far down a page of prose does not count.
    QTest::newRow("playlist line past the first part")
        << (QByteArray(channels::playlistSniffBytes, 'x') + "\n#EXTM3U\n") << prose;
}

void TestPlaylist::whatIsAPlaylist()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sniffed);
    QCOMPARE(int(channels::sniffPlaylist(bytes)), sniffed);
}

void TestPlaylist::channels_data()
{
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("attributes and name") << QByteArray(
        "#EXTM3U\n#EXTINF:-1 tvg-id=\"cctv1.cn\" tvg-name=\"CCTV1\" tvg-logo=\"http://l/1.png\" group-title=\"央视\",CCTV-1 综合\n"
        "http://s/1.m3u8\n")
        << QStringList{"CCTV-1 综合|cctv1.cn|http://l/1.png|央视|http://s/1.m3u8"};
    // Splitting at the first comma of the line would cut "News, World" in two. Once the name has
    // begun, further commas belong to it.
    QTest::newRow("quoted values hold commas and spaces; the name follows the first comma outside")
        << QByteArray("#EXTINF:0 group-title=\"News, World\" tvg-id=\"a b\",Name, with comma\nhttp://s/a\n")
        << QStringList{"Name, with comma|a b||News, World|http://s/a"};
    // A lone CR ends a line too, also next to CRLF in one file, and the last address needs no line
    // end.
    QTest::newRow("CRLF and lone CR") << QByteArray("#EXTM3U\r\n#EXTINF:-1,One\r\nhttp://s/1\r#EXTINF:-1,Two\rhttp://s/2")
        << QStringList{"One||||http://s/1", "Two||||http://s/2"};
    // The entry's own group-title wins although #EXTGRP comes after it: B stays in Kids.
    QTest::newRow("EXTGRP when there is no group-title") << QByteArray(
        "#EXTINF:-1,A\n#EXTGRP:Sport\nhttp://s/a\n#EXTINF:-1 group-title=\"Kids\",B\n#EXTGRP:Sport\nhttp://s/b\n")
        << QStringList{"A|||Sport|http://s/a", "B|||Kids|http://s/b"};
    // Lines between #EXTINF and its address must not part the two, or the channel would lose its
    // name and be called by its address.
    QTest::newRow("directives and comments skipped") << QByteArray(
        "#EXTM3U\n# a comment\n#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=x\n#KODIPROP:k=v\nhttp://s/a\n")
        << QStringList{"A||||http://s/a"};
    QTest::newRow("a bare address is a channel named by it") << QByteArray("http://s/x.ts\n\n  \nhttp://s/y.mp4\n")
        << QStringList{"http://s/x.ts||||http://s/x.ts", "http://s/y.mp4||||http://s/y.mp4"};
    QTest::newRow("relative addresses resolve against the playlist")
        << QByteArray("#EXTINF:-1 tvg-logo=\"../logos/a.png\",A\nstreams/a.m3u8\n")
        << QStringList{"A||http://example.org/logos/a.png||http://example.org/lists/streams/a.m3u8"};
    QTest::newRow("a scheme-relative address takes the playlist's scheme")
        << QByteArray("#EXTINF:-1,A\n//cdn.example.org:8080/a.m3u8\n")
        << QStringList{"A||||http://cdn.example.org:8080/a.m3u8"};
    // "bad" is no port number, so these make no valid URL. The text is kept in place of an empty
    // address, and the bare one is still named by it.
    QTest::newRow("an address that cannot be resolved is kept as written")
        << QByteArray("#EXTINF:-1 tvg-logo=\"//logo:bad/a.png\",A\n//host:bad/a.m3u8\n//host:bad/b.m3u8\n")
        << QStringList{"A||//logo:bad/a.png||//host:bad/a.m3u8", "//host:bad/b.m3u8||||//host:bad/b.m3u8"};
    QTest::newRow("an entry without an address is dropped") << QByteArray("#EXTINF:-1,Lost\n#EXTINF:-1,Kept\nhttp://s/k\n")
        << QStringList{"Kept||||http://s/k"};
    QTest::newRow("unquoted values and no duration") << QByteArray("#EXTINF:tvg-id=x1 group-title=G,X\nhttp://s/x\n")
        << QStringList{"X|x1||G|http://s/x"};
    // With the quote open to the end of the line, its comma is inside the value and separates no
    // name, so the channel is called by its address.
    QTest::newRow("unclosed quote takes the rest, no name") << QByteArray("#EXTINF:-1 tvg-id=\"broken,Name\nhttp://s/b\n")
        << QStringList{"http://s/b|broken,Name|||http://s/b"};
    // Without a scheme, a line needs a media file's ending to count as an address, in either case
    // and with a query allowed after it. So live/b.ts?token=1 and /srv/c.FLV are channels, while
    // readme.txt and live/d are passed over. The heading between A and its address is skipped
    // without costing A its name.
    QTest::newRow("a line that is no address is a comment") << QByteArray(
        "#EXTM3U\n=====sudan=====\n#EXTINF:-1,A\n--- 体育 ---\nhttp://s/a\nTelegram: @someone\nreadme.txt\n"
        "live/b.ts?token=1\n/srv/c.FLV\nlive/d\n")
        << QStringList{"A||||http://s/a",
                       "http://example.org/lists/live/b.ts?token=1||||http://example.org/lists/live/b.ts?token=1",
                       "http://example.org/srv/c.FLV||||http://example.org/srv/c.FLV"};
    QTest::newRow("a $label is not part of the address") << QByteArray("#EXTINF:-1,A\nhttp://s/a.m3u8$高清\n")
        << QStringList{"A||||http://s/a.m3u8"};
    // No line here begins as an address or a directive, so an error page gives an empty list and
    // not channels named after its markup.
    QTest::newRow("a web page in place of the playlist holds no channel")
        << QByteArray("<!DOCTYPE html>\n<html><body>\n<h1>404 Not Found</h1>\n</body></html>\n") << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestPlaylist::channels()
{
    QFETCH(QByteArray, playlist);
    QFETCH(QStringList, expected);
    QCOMPARE(summary(parsePlaylist(playlist, QUrl("http://example.org/lists/all.m3u"))), expected);
}

void TestPlaylist::detailsRealListsUse_data()
{
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<QStringList>("expected");   // address|UA|Referer|Origin|Cookie|chno|shift min|groups

    // B comes out bare: the options are used up by the address they precede and do not run on into
    // the next entry. The caching option is no header and is ignored.
    QTest::newRow("EXTVLCOPT headers, for the next address only") << QByteArray(
        "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=Foo/1.0\n#EXTVLCOPT:http-referrer=http://r/\n"
        "#EXTVLCOPT:http-origin=http://o\n#EXTVLCOPT:network-caching=1000\nhttp://s/a\n#EXTINF:-1,B\nhttp://s/b\n")
        << QStringList{"http://s/a|Foo/1.0|http://r/|http://o||||", "http://s/b|||||||"};
    // Names match whatever their case, as "referer" shows. Host is not among the four and must not
    // reach the request.
    QTest::newRow("EXTHTTP: the four names, no other") << QByteArray(
        "#EXTINF:-1,A\n#EXTHTTP:{\"User-Agent\":\"Bar\",\"referer\":\"http://r/\",\"Cookie\":\"k=v\",\"Host\":\"evil\"}\n"
        "http://s/a\n")
        << QStringList{"http://s/a|Bar|http://r/||k=v|||"};
    // The bar ends the address and its query stays with it. Values are decoded after the split, so
    // an encoded & or = cannot be taken for a separator.
    QTest::newRow("the | suffix, percent-decoded, is not part of the address") << QByteArray(
        "#EXTINF:-1,A\nhttp://s/x.m3u8?t=1|User-Agent=Foo%20Bar&Referer=http%3A%2F%2Fr%2F\n")
        << QStringList{"http://s/x.m3u8?t=1|Foo Bar|http://r/|||||"};
    // Precedence goes header by header: the suffix replaces the user agent and leaves the referrer
    // that the option line gave.
    QTest::newRow("the suffix wins over EXTVLCOPT") << QByteArray(
        "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=Old\n#EXTVLCOPT:http-referrer=http://keep/\nhttp://s/a|User-Agent=New\n")
        << QStringList{"http://s/a|New|http://keep/|||||"};
    // A CR LF inside a value would begin a new header line in the request. The check has to follow
    // decoding, because here the characters are written as JSON escapes and as %0D%0A. A bad value
    // is dropped whole, and the good Origin beside it is kept.
    QTest::newRow("values that would split the request are left out") << QByteArray(
        "#EXTINF:-1,A\n#EXTHTTP:{\"User-Agent\":\"x\\r\\nHost: evil\",\"Cookie\":\"a\\u0000b\"}\n"
        "http://s/a|Referer=http%3A%2F%2Fr%2F%0D%0AX-Evil%3A%201&Origin=http%3A%2F%2Fo\n")
        << QStringList{"http://s/a|||http://o||||"};
    // Refused are a vertical tab in a name, U+2028, DEL, a form feed, and U+0085, which is what
    // %C2%85 decodes to. The tab in the cookie is the one control character let through.
    QTest::newRow("names and values with other control characters are left out") << QByteArray(
        "#EXTINF:-1,A\n#EXTHTTP:{\"User-Agent\\u000b\":\"x\",\"Referer\":\"http://r/\\u2028\",\"Cookie\":\"a\\u007fb\"}\n"
        "#EXTVLCOPT:http-origin=http://o\x0c.example\n"
        "http://s/a|User-Agent=Foo%C2%85&Cookie=k%09v\n")
        << QStringList{"http://s/a||||k\tv|||"};
    // C follows two entries that have headers and has none itself, so attributes must not be left
    // over from one entry to the next.
    QTest::newRow("header attributes of #EXTINF, in VLC's names and plain ones") << QByteArray(
        "#EXTINF:-1 http-user-agent=\"UA 1\" http-referrer=\"http://r/\" http-origin=\"http://o\",A\nhttp://s/a\n"
        "#EXTINF:-1 user-agent=\"UA2\" referer=\"http://r2/\",B\nhttp://s/b\n#EXTINF:-1,C\nhttp://s/c\n")
        << QStringList{"http://s/a|UA 1|http://r/|http://o||||", "http://s/b|UA2|http://r2/|||||", "http://s/c|||||||"};
    // From weakest to strongest: the header line, #EXTINF, #EXTVLCOPT, the suffix. The order goes
    // by kind and not by position: in C the option stands before the #EXTINF and still wins. The
    // last address has no entry of its own and gets the list's values back, not those of D.
    QTest::newRow("the header line's are every channel's; the nearest wins") << QByteArray(
        "#EXTM3U http-user-agent=\"List\" http-referrer=\"http://list/\"\n"
        "#EXTINF:-1,A\nhttp://s/a\n"
        "#EXTINF:-1 user-agent=\"Own\",B\nhttp://s/b\n"
        "#EXTVLCOPT:http-user-agent=Option\n#EXTINF:-1 user-agent=\"Own\",C\nhttp://s/c\n"
        "#EXTINF:-1 user-agent=\"Own\",D\n#EXTVLCOPT:http-user-agent=Option\nhttp://s/d|User-Agent=Suffix\n"
        "http://s/e\n")
        << QStringList{"http://s/a|List|http://list/|||||", "http://s/b|Own|http://list/|||||",
                       "http://s/c|Option|http://list/|||||", "http://s/d|Suffix|http://list/|||||",
                       "http://s/e|List|http://list/|||||"};
    // Quotes are removed as a pair, after the spaces around them. A single quote has no partner
    // and stays, so the origin of this entry is that one character.
    QTest::newRow("EXTVLCOPT values in double quotes") << QByteArray(
        "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=\"Mozilla/5.0 (X11)\"\n#EXTVLCOPT:http-referrer= \"http://r/\" \n"
        "#EXTVLCOPT:http-origin=\"\nhttp://s/a\n")
        << QStringList{"http://s/a|Mozilla/5.0 (X11)|http://r/|\"||||"};
    // The label is cut off on whichever side of the bar it stands. A cookie of k%3Dv splits at the
    // plain = first and then decodes to k=v. What follows the bar in C holds no name=value, so it
    // sets nothing.
    QTest::newRow("lower-case names in the suffix; a label after it or before it") << QByteArray(
        "#EXTINF:-1,A\nhttp://s/a|user-agent=Foo&referer=http%3A%2F%2Fr%2F$高清\n"
        "#EXTINF:-1,B\nhttp://s/b$高清|cookie=k%3Dv&origin=http%3A%2F%2Fo\n"
        "#EXTINF:-1,C\nhttp://s/c$高清|备用\n")
        << QStringList{"http://s/a|Foo|http://r/|||||", "http://s/b|||http://o|k=v|||", "http://s/c|||||||"};
    // The user agent is bad in three places: refusing the strongest must leave the field empty,
    // not let a bad weaker one through.
    QTest::newRow("control characters are refused in every new place too") << QByteArray(
        "#EXTM3U http-origin=\"http://o\x01\"\n#EXTINF:-1 referer=\"http://r/\x0c\" user-agent=\"a\x7f\",A\n"
        "#EXTVLCOPT:http-user-agent=\"b\x0b\"\nhttp://s/a$标签|User-Agent=x%0D%0AHost:%20evil&Cookie=%00\n")
        << QStringList{"http://s/a|||||||"};
    // The shift is written in hours and kept in minutes: +8 gives 480 and -2.5 gives -150, so it
    // cannot be read as a whole number. "soon" is no number and counts as no shift.
    QTest::newRow("tvg-chno and tvg-shift") << QByteArray(
        "#EXTINF:-1 tvg-chno=\" 101 \" tvg-shift=\"+8\",A\nhttp://s/a\n#EXTINF:-1 tvg-shift=\"-2.5\",B\nhttp://s/b\n"
        "#EXTINF:-1 tvg-shift=\"soon\",C\nhttp://s/c\n")
        << QStringList{"http://s/a|||||101|480|", "http://s/b||||||-150|", "http://s/c|||||||"};
    QTest::newRow("group-title A;B: each group, once, spaces dropped") << QByteArray(
        "#EXTINF:-1 group-title=\" 央视 ; ;高清;央视\",A\nhttp://s/a\n")
        << QStringList{"http://s/a|||||||央视;高清"};
}

void TestPlaylist::detailsRealListsUse()
{
    QFETCH(QByteArray, playlist);
    QFETCH(QStringList, expected);
    QStringList seen;
    // The loop below walks a member of a temporary. Naming the member directly keeps the whole
    // playlist alive until the loop ends; fetching the channels through a function that returns a
    // reference would not, before C++23.
    for (const channels::PlaylistChannel& c : parsePlaylist(playlist).channels) {
        const QStringList groups = QStringList{c.group} + c.otherGroups();
        seen << QStringList{c.address, c.headers().userAgent, c.headers().referrer, c.headers().origin, c.headers().cookie,
                            c.tvgChno(), c.guideShiftMinutes() ? QString::number(c.guideShiftMinutes()) : QString(),
                            c.group.isEmpty() ? QString() : groups.join(u';')}
                    .join(u'|');
    }
    // A shift of 0 was written as an empty field, so these rows cannot tell "+0" from no shift at
    // all.
    QCOMPARE(seen, expected);
}

void TestPlaylist::aChannelStandsInEachOfItsGroups()
{
    const auto p = parsePlaylist("#EXTINF:-1 group-title=\"A;B\",ab\nhttp://s/1\n#EXTINF:-1 group-title=\"B\",b\nhttp://s/2\n");
    // One entry, two places: "ab" is parsed once and its index stands in both groups. In B it
    // comes before "b" because it was read first.
    QCOMPARE(groupShape(p, channels::groupPlaylist(p)), (QStringList{"A:ab", "B:ab,b"}));
}

void TestPlaylist::textIsUtf8OrGbk()
{
    const QString name = QStringLiteral("凤凰卫视中文台");
    // The BOM sits right in front of #EXTM3U and must be dropped before the line is looked at. The
    // GBK text below has neither BOM nor header, so the bytes alone have to tell the encoding.
    const QByteArray utf8 = "\xEF\xBB\xBF#EXTM3U\n#EXTINF:-1," + name.toUtf8() + "\nhttp://s/p\n";
    const QByteArray gbk = "#EXTINF:-1," + platform::encodeGbk(name) + "\nhttp://s/p\n";
    QCOMPARE(parsePlaylist(utf8).channels.at(0).name, name);
    QCOMPARE(parsePlaylist(gbk).channels.at(0).name, name);
}

void TestPlaylist::guideAddressesComeFromTheHeader()
{
    const auto p = parsePlaylist("#EXTM3U url-tvg=\"http://g/a.xml.gz,http://g/b.xml\" x-tvg-url=\"http://g/a.xml.gz\"\n");
    // The address that both attributes name is listed once, at its first place. A guide fetched
    // twice would be wasted work.
    QCOMPARE(p.guideAddresses, (QStringList{"http://g/a.xml.gz", "http://g/b.xml"}));
    QVERIFY(p.channels.empty());
    // tvg-url too, and every header line of a list made by joining lists.
    const auto joined = parsePlaylist("#EXTM3U tvg-url=\"http://g/c.xml\"\n#EXTINF:-1,A\nhttp://s/a\n"
                                      "#EXTM3U x-tvg-url=\"http://g/d.xml, http://g/c.xml\"\n");
    // The second header line comes after a channel and still counts. Its list is split at the
    // comma, the space is dropped, and c.xml, known already, is not added again.
    QCOMPARE(joined.guideAddresses, (QStringList{"http://g/c.xml", "http://g/d.xml"}));
}

void TestPlaylist::groupsKeepTheirFirstOrder()
{
    const auto p = parsePlaylist("#EXTINF:-1 group-title=\"B\",b1\nhttp://s/1\n#EXTINF:-1,none\nhttp://s/2\n"
                                 "#EXTINF:-1 group-title=\"A\",a1\nhttp://s/3\n#EXTINF:-1 group-title=\"B\",b2\nhttp://s/4\n");
    // B keeps the place of its first channel and gathers b2 from the end of the list. The group
    // for channels without one stands where the first such channel came, not last.
    QCOMPARE(groupShape(p, channels::groupPlaylist(p)), (QStringList{"B:b1,b2", "未分组:none", "A:a1"}));
}

// Lists name a channel again for each of its mirrors: one row, its lines in the order written.
void TestPlaylist::entriesOfOneChannelAreItsLines_data()
{
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<QStringList>("expected");   // tvtest::describePlaylist

    // The entries need not be neighbours, and spaces around the group or the name make no
    // difference: " 央视 " and "CCTV-1  " join the first. Headers and labels stay with their line,
    // as a mirror may need others than the main address.
    QTest::newRow("same name, same group: one channel, each line with its own headers and label") << QByteArray(
        "#EXTINF:-1 group-title=\"央视\",CCTV-1\nhttp://a/1$主线\n"
        "#EXTINF:-1 group-title=\"卫视\",湖南卫视\nhttp://a/2\n"
        "#EXTINF:-1 group-title=\" 央视 \",CCTV-1  \n#EXTVLCOPT:http-user-agent=Foo\nhttp://b/1\n"
        "#EXTINF:-1 group-title=\"央视\",CCTV-1\nhttp://c/1|Referer=http%3A%2F%2Fr%2F$备用\n")
        << QStringList{"央视/CCTV-1: http://a/1$主线 ; http://b/1 UA=Foo ; http://c/1$备用 Referer=http://r/",
                       "卫视/湖南卫视: http://a/2"};
    // Each detail is settled on its own. The first entry has none, the second gives id, logo and
    // name, and the third may still add the number 7 and the shift of 60 minutes, but not replace
    // the id or the logo.
    QTest::newRow("the details come from the first entry that has them") << QByteArray(
        "#EXTINF:-1 group-title=\"G\",A\nhttp://a/1\n"
        "#EXTINF:-1 tvg-id=\"a.cn\" tvg-logo=\"http://l/a.png\" tvg-name=\"AA\" group-title=\"G\",A\nhttp://a/2\n"
        "#EXTINF:-1 tvg-id=\"other\" tvg-logo=\"http://l/b.png\" tvg-chno=\"7\" tvg-shift=\"+1\" group-title=\"G\",A\n"
        "http://a/3\n")
        << QStringList{"G/A: http://a/1 ; http://a/2 ; http://a/3 [a.cn http://l/a.png AA 7 60]"};
    QTest::newRow("same name in another group: another channel") << QByteArray(
        "#EXTINF:-1 group-title=\"甲\",A\nhttp://a/1\n#EXTINF:-1 group-title=\"乙\",A\nhttp://a/2\n"
        "#EXTINF:-1,A\nhttp://a/3\n#EXTINF:-1 group-title=\"未分组\",A\nhttp://a/4\n#EXTGRP:甲\nhttp://a/5\n"
        "#EXTINF:-1,A\n#EXTGRP:甲\nhttp://a/6\n")
        << QStringList{"甲/A: http://a/1 ; http://a/6", "甲/http://a/5: http://a/5", "乙/A: http://a/2",
                       "未分组/A: http://a/3 ; http://a/4"};
    // Sameness is judged by the address without its label, so the second $二 adds neither a line
    // nor a label. Bare addresses are named by themselves and fold in the same way.
    QTest::newRow("the same address twice is one line, its first label kept") << QByteArray(
        "#EXTINF:-1,A\nhttp://a/1$一\n#EXTINF:-1,A\nhttp://a/2\n#EXTINF:-1,A\nhttp://a/1$二\n"
        "http://b/1\nhttp://b/1\n")
        << QStringList{"未分组/A: http://a/1$一 ; http://a/2", "未分组/http://b/1: http://b/1"};
    // All four begin alike, with one line and the list's user agent. If channels shared a record,
    // A's two further lines and its number 6 would turn up in B or D, or C's 5 would be lost. In
    // the brackets the empty id, logo and name leave their spaces.
    QTest::newRow("channels alike, one given another line: only that one has it") << QByteArray(
        "#EXTM3U http-user-agent=\"UA\"\n"
        "#EXTINF:-1 group-title=\"G\",A\nhttp://a/1\n#EXTINF:-1 group-title=\"G\",B\nhttp://b/1\n"
        "#EXTINF:-1 group-title=\"G\",A\nhttp://a/2$备用\n#EXTINF:-1 tvg-chno=\"5\" group-title=\"G\",C\nhttp://c/1\n"
        "#EXTINF:-1 group-title=\"G\",D\nhttp://d/1\n#EXTINF:-1 tvg-chno=\"6\" group-title=\"G\",A\nhttp://a/3\n")
        << QStringList{"G/A: http://a/1 UA=UA ; http://a/2$备用 UA=UA ; http://a/3 UA=UA [   6 0]",
                       "G/B: http://b/1 UA=UA", "G/C: http://c/1 UA=UA [   5 0]", "G/D: http://d/1 UA=UA"};
    // The second entry adds C behind the groups known already, and B is not repeated. Since the
    // entries are one channel, C shows the first entry's line too, although that entry did not
    // name C.
    QTest::newRow("the further groups of every entry") << QByteArray(
        "#EXTINF:-1 group-title=\"A;B\",X\nhttp://x/1\n#EXTINF:-1 group-title=\"A;C;B\",X\nhttp://x/2\n")
        << QStringList{"A/X: http://x/1 ; http://x/2", "B/X: http://x/1 ; http://x/2", "C/X: http://x/1 ; http://x/2"};
}

void TestPlaylist::entriesOfOneChannelAreItsLines()
{
    QFETCH(QByteArray, playlist);
    QFETCH(QStringList, expected);
    QCOMPARE(tvtest::describePlaylist(parsePlaylist(playlist)), expected);
}

// The table answers for the very entry an item shows, whatever order items come in, and for
// nothing once emptied or for an entry the playlist does not have.
void TestPlaylist::catchupAttributes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");   // a channel each: "type|source|days", or "-" for none
    // The text starts with a line end, so it closes the #EXTINF line it is added to. Rows may use
    // it for two channels, as different names keep them apart even at one address.
    const QByteArray address = "\nhttp://s/a.m3u8\n";
    QTest::newRow("none") << QByteArray("#EXTM3U\n#EXTINF:-1,甲" + address) << QStringList{"-"};
    QTest::newRow("an entry's own")
        << QByteArray("#EXTINF:-1 catchup=\"append\" catchup-source=\"?utc={utc}&lutc={lutc}\" catchup-days=\"7\",甲" + address)
        << QStringList{"append|?utc={utc}&lutc={lutc}|7"};
    QTest::newRow("other names for the type and the days")
        << QByteArray("#EXTINF:-1 catchup-type=\"flussonic\" timeshift=\"2\",甲" + address +
                      "#EXTINF:-1 catchup=\"shift\" tvg-rec=\"4\",乙" + address)
        << QStringList{"flussonic||2", "shift||4"};
    // The header's values are filled in one by one: 乙 has its own 5 days and still takes the type
    // from the header. The bare address gets both.
    QTest::newRow("the header's for all, an entry's own over them")
        << QByteArray("#EXTM3U catchup=\"shift\" catchup-days=\"3\"\n#EXTINF:-1,甲" + address +
                      "#EXTINF:-1 catchup-days=\"5\",乙\nhttp://s/b.m3u8\nhttp://s/c.m3u8\n")
        << QStringList{"shift||3", "shift||5", "shift||3"};
    // Days that are no number read as 0, and the type beside them is kept. Zero days with nothing
    // else says nothing, so 乙 has no catchup at all. 99999 is cut to 365 and is enough by itself,
    // without a type.
    QTest::newRow("days that are no number, none, or too many")
        << QByteArray("#EXTINF:-1 catchup=\"default\" catchup-days=\"x\",甲" + address +
                      "#EXTINF:-1 catchup-days=\"0\",乙\nhttp://s/b.m3u8\n#EXTINF:-1 catchup-days=\"99999\",丙\nhttp://s/c.m3u8\n")
        << QStringList{"default||0", "-", "||365"};
    QTest::newRow("one channel's entries: the first that says")
        << QByteArray("#EXTINF:-1,甲\nhttp://s/a.m3u8\n#EXTINF:-1 catchup=\"append\" catchup-source=\"?t={utc}\",甲\nhttp://s/b.m3u8\n")
        << QStringList{"append|?t={utc}|0"};
}

void TestPlaylist::catchupAttributes()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const channels::Playlist playlist = channels::parsePlaylist(text);
    QStringList got;
    // The pointer is null where neither the entry nor the header says anything, so it is tested
    // before use; the "-" keeps that apart from a catchup with empty fields.
    for (const channels::PlaylistChannel& channel : playlist.channels)
        got << (channel.catchup ? QStringLiteral("%1|%2|%3").arg(channel.catchup->type, channel.catchup->source)
                                      .arg(channel.catchup->days)
                                : QStringLiteral("-"));
    QCOMPARE(got, expected);
}

void TestPlaylist::channelTableFindsEachItemsChannel()
{
    // The first two entries share name and address and differ by group, so they stay two channels.
    // Looking an item up by its texts could not tell them apart; tvg-name is there to show which
    // one was found.
    auto playlist = std::make_shared<channels::Playlist>(channels::parsePlaylist(
        "#EXTM3U\n#EXTINF:-1 tvg-name=\"A1\" group-title=\"甲\",同名\nhttp://s/x\n"
        "#EXTINF:-1 tvg-name=\"B2\" group-title=\"乙\",同名\nhttp://s/x\n#EXTINF:-1,三\nhttp://s/3\n"));
    channels::PlaylistChannels table;
    table.reset(playlist);
    // The first number is the item's handle, the second the entry's index in the playlist. They
    // run against each other here, 100 to 1 and 101 to 0, so a table that counted along would be
    // caught.
    table.add(100, 1);
    table.add(101, 0);
    table.add(50, 2);      // a handle below the others still finds its place
    table.add(102, 3);     // no such entry: left out
    // Four were added and three count: the playlist has entries 0 to 2, and index 3 must not be
    // stored for a later find to follow.
    QCOMPARE(table.size(), size_t(3));
    QCOMPARE(table.find(100)->tvgName, QStringLiteral("B2"));
    QCOMPARE(table.find(101)->tvgName, QStringLiteral("A1"));
    QCOMPARE(table.find(50)->name, QStringLiteral("三"));
    QCOMPARE(table.find(102), nullptr);
    QCOMPARE(table.find(99), nullptr);

    table.reset();         // a list of the service's: nothing is a playlist channel
    // With no playlist set there is no entry 1 to point to, so the add is ignored. Handle 100 was
    // found a moment ago and must not answer from the old list.
    table.add(100, 1);
    QCOMPARE(table.find(100), nullptr);
    QCOMPARE(table.size(), size_t(0));
}

// A playlist keeps its texts many to a block; each is still a text of its own: it reads as
// written and ends in a NUL (for what hands it to C), outlives the store, and changing one (in
// place, once it is the last of its block) changes no other.
void TestPlaylist::keptTextsAreTextsOfTheirOwn()
{
    auto written = [](int i) { return QStringLiteral("频道 %1 http://s/%1.m3u8").arg(i); };
    const QString longText(5000, u'长');
    QStringList kept;
    {
        // The store lives in this inner scope alone and is destroyed before the first text is
        // read, so the blocks must be kept alive by the texts themselves.
        channels::PlaylistTexts texts;
        for (int i = 0; i < 2000; ++i)   // many blocks' worth
            kept << texts.text(written(i));
        // These land at 2000 and 2001: a text far longer than the rest, and a null view, which
        // must come back as an empty text.
        kept << texts.text(longText) << texts.text(QStringView());
    }
    for (int i = 0; i < 2000; ++i) {
        QCOMPARE(kept[i], written(i));
        // The comparison above goes by the text's size and would not notice what follows it, so
        // the terminator at index size() is checked by itself.
        QCOMPARE(kept[i].utf16()[kept[i].size()], u'\0');
    }
    QCOMPARE(kept[2000], longText);
    QVERIFY(kept[2001].isEmpty());

    // Three neighbours change in three ways: 10 grows, 11 is rewritten at the same length, 12
    // shrinks and then grows past its old end. Writing on in place would run from 10 into 11 and
    // from 12 into 13, so the tail of 11 and the untouched 9 and 13 are compared as well.
    kept[10] += QStringLiteral("追加");
    kept[11].replace(0, 2, QStringLiteral("替换"));
    kept[12].truncate(2);
    kept[12].append(QString(100, u'x'));
    QCOMPARE(kept[9], written(9));
    QCOMPARE(kept[10], written(10) + QStringLiteral("追加"));
    QCOMPARE(kept[11], QStringLiteral("替换") + written(11).mid(2));
    QCOMPARE(kept[12], QStringLiteral("频道") + QString(100, u'x'));
    QCOMPARE(kept[13], written(13));

    // The last text left of its block grows where the others were.
    QString last = kept[1500];
    // The copy in last was taken first and holds on to its text, while clearing the list lets go
    // of the others in the block.
    kept.clear();
    // 3000 more characters need far more room than the text had. Whether it grows inside the block
    // or moves elsewhere, its beginning has to come along unchanged.
    last.append(QString(3000, u'y'));
    QCOMPARE(last, written(1500) + QString(3000, u'y'));
}

// Runs with a core application and no GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestPlaylist)
#include "test_playlist.moc"
