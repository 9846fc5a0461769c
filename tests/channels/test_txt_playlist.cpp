// TXT channel lists, the form TV boxes use, read as a pure function: groups, several lines joined
// by "#", labels and headers on either side, what is skipped and said once, the encodings such
// lists come in, the form told by content, a channel with far too many lines; and one such list
// as the channel source of the service.
#include "PlaylistDescription.h"
#include "support/ChannelRig.h"
#include "support/WarningLog.h"

#include "channels/playlist/PlaylistRead.h"
#include "channels/playlist/PlaylistSniff.h"
#include "channels/playlist/TxtPlaylist.h"
#include "platform/text/Gbk.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using channels::parseTxtPlaylist;
using channels::readPlaylist;
using tvtest::describePlaylist;

namespace {

const QUrl listAddress(QStringLiteral("http://example.org/lists/tv.txt"));

QByteArray encoded(const QString& text, QStringConverter::Encoding encoding)
{
    // WriteBom puts the byte order mark in front of the text, so the bytes themselves tell UTF-8,
    // UTF-16LE and UTF-16BE apart.
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    return encode(text);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name. The test then runs once for each row, so the two names must stay
// matched.
class TestTxtPlaylist : public QObject {
    Q_OBJECT
private slots:
    void lists_data();
    void lists();
    void skippedLinesAreSaidOnce();
    void encodings_data();
    void encodings();
    void formIsToldByContent_data();
    void formIsToldByContent();
    void neitherForm_data();
    void neitherForm();
    void farTooManyLinesForOneChannel_data();
    void farTooManyLinesForOneChannel();
    void aTxtFileIsAPlaylistSource();
};

void TestTxtPlaylist::lists_data()
{
    QTest::addColumn<QByteArray>("text");
    // One string for each channel, as "group/name: address$label" followed by its UA, Referer and
    // Cookie; further lines of the same channel follow after " ; ". The column names and types
    // here must match the QFETCH calls in lists().
    QTest::addColumn<QStringList>("expected");   // tvtest::describePlaylist

    // The unnamed ",#genre#" line leads back to 未分组, so X, though last in the text, comes second
    // in the result. Spaces around the group name and the case of #genre# make no difference.
    QTest::newRow("groups in their order, channels before any under 未分组, a group named again goes on")
        << QByteArray("CCTV-1,http://a/1.m3u8\n央视,#genre#\nCCTV-2,http://a/2.m3u8\n卫视,#GENRE#\n"
                      "湖南卫视,http://a/3.m3u8\n央视 , #genre# \nCCTV-3,http://a/4.m3u8\n,#genre#\nX,http://x/1\n")
        << QStringList{"未分组/CCTV-1: http://a/1.m3u8", "未分组/X: http://x/1", "央视/CCTV-2: http://a/2.m3u8",
                       "央视/CCTV-3: http://a/4.m3u8", "卫视/湖南卫视: http://a/3.m3u8"};
    QTest::newRow("several lines joined by #, where a scheme follows; a fragment stays whole")
        << QByteArray("A,http://a/1.m3u8#http://b/1.m3u8#rtmp://c/live#https://d/1.m3u8#t=10#rtsp+tcp://e/1\n")
        << QStringList{"未分组/A: http://a/1.m3u8 ; http://b/1.m3u8 ; rtmp://c/live ; https://d/1.m3u8#t=10 ; "
                       "rtsp+tcp://e/1"};
    QTest::newRow("labels, with headers before or after them") << QByteArray(
        "A,http://a/1$高清\n"
        "B,http://b/1|User-Agent=Foo$标清\n"
        "C,http://c/1$备用|referer=http%3A%2F%2Fr%2F&user-agent=Bar\n"
        "D,http://d/1|Referer=http%3A%2F%2Fr%2F$蓝光|Cookie=k%3Dv\n"
        "E,http://e/1$ 线路 1 \n")
        << QStringList{"未分组/A: http://a/1$高清", "未分组/B: http://b/1$标清 UA=Foo",
                       "未分组/C: http://c/1$备用 UA=Bar Referer=http://r/",
                       "未分组/D: http://d/1$蓝光 Referer=http://r/ Cookie=k=v", "未分组/E: http://e/1$线路 1"};
    // Row C shows how strict the choice is: User-Agent alone would be a header, but the unknown
    // name Host beside it leaves the whole "甲|Host=evil&User-Agent=x" as the label. Compare C in
    // the row above, where both names are known and the same place yields headers.
    QTest::newRow("a label holding | stays a label, never a header") << QByteArray(
        "A,http://a/1$高清|备用\nB,http://b/1$线路|x=y\nC,http://c/1$甲|Host=evil&User-Agent=x\nD,http://d/1$|\n")
        << QStringList{"未分组/A: http://a/1$高清|备用", "未分组/B: http://b/1$线路|x=y",
                       "未分组/C: http://c/1$甲|Host=evil&User-Agent=x", "未分组/D: http://d/1$|"};
    QTest::newRow("# and $ at the ends of an address part, and names without an address") << QByteArray(
        "A,#http://a/1#\nB,http://b/1$\nC,$标签\nD,http://d/1##\nE,#\nF,$\nG,\nH,##http://h/1$一#http://h/2$#\n"
        ",http://n/1\nI,#$#$\n")
        << QStringList{"未分组/A: http://a/1", "未分组/B: http://b/1", "未分组/D: http://d/1",
                       "未分组/H: http://h/1$一 ; http://h/2", "未分组/http://n/1: http://n/1"};
    // A comma is not enough: "频道说明,请联系管理员" has no address after it. A bare address is skipped too,
    // because a TXT line needs its comma.
    QTest::newRow("prose, comments, bare addresses and markup are no channel") << QByteArray(
        "更新时间 2026-12-01\n\n=====体育=====\n体育,#genre#\n频道说明,请联系管理员\n五星体育,http://s/5.m3u8\n"
        "http://bare/1.m3u8\n<p>hi</p>\n  \n")
        << QStringList{"体育/五星体育: http://s/5.m3u8"};
    // "//cdn.example.org/b.flv" takes only the scheme from the list's address. "notes/readme"
    // gives no channel, and in D the relative path after # stays a fragment, since only a scheme
    // there begins a new line.
    QTest::newRow("relative addresses resolve against the list") << QByteArray(
        "本地,#genre#\nA,live/a.m3u8?k=1\nB,//cdn.example.org/b.flv\nC,notes/readme\nD,http://x/1#live/d.ts\n")
        << QStringList{"本地/A: http://example.org/lists/live/a.m3u8?k=1", "本地/B: http://cdn.example.org/b.flv",
                       "本地/D: http://x/1#live/d.ts"};
    QTest::newRow("one name in one group is one channel; an address met again is one line") << QByteArray(
        "央视,#genre#\nCCTV-1,http://a/1$一\n CCTV-1 ,http://b/1#http://a/1$again\n卫视,#genre#\nCCTV-1,http://c/1\n"
        "央视,#genre#\nCCTV-1,http://d/1\n")
        << QStringList{"央视/CCTV-1: http://a/1$一 ; http://b/1 ; http://d/1", "卫视/CCTV-1: http://c/1"};
    // "%0D%0A" is harmless as written and becomes a line break only when decoded, so the decoded
    // value is what has to be judged. Only the bad value goes: A keeps its Referer and label, and
    // B keeps its line without the Cookie.
    QTest::newRow("header values that would split a request are left out") << QByteArray(
        "A,http://a/1|User-Agent=x%0D%0AHost:%20evil&Referer=http%3A%2F%2Fr%2F$标签\n"
        "B,http://b/1$标签|Cookie=a%00b\n")
        << QStringList{"未分组/A: http://a/1$标签 Referer=http://r/", "未分组/B: http://b/1$标签"};
    // If a lone CR did not end a line, B would be swallowed into A's address.
    QTest::newRow("CRLF and lone CR") << QByteArray("央视,#genre#\r\nA,http://a/1\rB,http://b/1\r\n")
        << QStringList{"央视/A: http://a/1", "央视/B: http://b/1"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestTxtPlaylist::lists()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    // Calls the TXT parser directly, with no form detection in between. The whole list is
    // compared, so a wrong order or an extra channel fails as well.
    QCOMPARE(describePlaylist(parseTxtPlaylist(text, listAddress)), expected);
}

// However many lines are skipped, the journal gets one warning that counts them and shows the
// first, quoted; blank lines are no fault and are not counted.
void TestTxtPlaylist::skippedLinesAreSaidOnce()
{
    // Has to exist before the parse whose warnings it is to hold.
    tvtest::WarningLog log("tv.channels");
    // The five skipped lines are the date, the ===== heading, "A," with no address, the bare
    // address and the unfinished quote. The group line and the two blank ones do not count.
    const auto playlist = parseTxtPlaylist("更新时间 2026-12-01\n\n=====体育=====\n体育,#genre#\nA,\n"
                                           "五星体育,http://s/5.m3u8\nhttp://bare/1.m3u8\n\"quoted\\\n\n");
    QCOMPARE(playlist.channels.size(), size_t(1));
    QCOMPARE(log.warnings().size(), 1);
    // The space after 5 keeps a count such as 50 from matching.
    QVERIFY2(log.warnings().first().contains(QStringLiteral("group: 5 ")), qPrintable(log.warnings().first()));
    QVERIFY2(log.warnings().first().contains(QStringLiteral("\"更新时间 2026-12-01\"")), qPrintable(log.warnings().first()));
}

void TestTxtPlaylist::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    const QString txt = QStringLiteral("央视频道,#genre#\nCCTV-1 综合,http://a/1.m3u8$高清\n");
    const QString m3u = QStringLiteral("#EXTM3U\n#EXTINF:-1 group-title=\"央视频道\",CCTV-1 综合\nhttp://a/1.m3u8$高清\n");
    const QStringList expected{QStringLiteral("央视频道/CCTV-1 综合: http://a/1.m3u8$高清")};
    // The same channel is written in both forms, so one expected result serves every encoding of
    // either, the $ label included.
    for (const auto& [form, text] : {std::pair{"TXT", txt}, std::pair{"M3U", m3u}}) {
        QTest::addRow("%s, UTF-8", form) << text.toUtf8() << expected;
        QTest::addRow("%s, UTF-8 with a BOM", form) << encoded(text, QStringConverter::Utf8) << expected;
        QTest::addRow("%s, UTF-16LE with a BOM", form) << encoded(text, QStringConverter::Utf16LE) << expected;
        QTest::addRow("%s, UTF-16BE with a BOM", form) << encoded(text, QStringConverter::Utf16BE) << expected;
        // GBK carries no mark, so it has to be recognised from the bytes themselves.
        QTest::addRow("%s, GBK", form) << platform::encodeGbk(text) << expected;
    }
    // The extra byte is half a UTF-16 unit; it must not cost the channel read before it.
    QTest::newRow("UTF-16 with an odd last byte") << (encoded(txt, QStringConverter::Utf16LE) + 'x') << expected;

    // A UTF-8 list with a line pasted in from a GBK one: each line read as what it is.
    QTest::newRow("UTF-8 with a GBK line")
        << (QStringLiteral("央视频道,#genre#\nCCTV-1 综合,http://a/1\n").toUtf8()
            + platform::encodeGbk(QStringLiteral("湖南卫视,http://h/1\n")) + QStringLiteral("CCTV-2 财经,http://a/2\n").toUtf8())
        << QStringList{"央视频道/CCTV-1 综合: http://a/1", "央视频道/湖南卫视: http://h/1", "央视频道/CCTV-2 财经: http://a/2"};
}

void TestTxtPlaylist::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    // The sniff must accept the same bytes that readPlaylist can read, or a good list would be
    // refused before it is parsed.
    QCOMPARE(int(channels::sniffPlaylist(bytes)), int(channels::PlaylistSniff::Playlist));
    QCOMPARE(describePlaylist(readPlaylist(bytes)), expected);
}

// Told by what the first part holds, whatever the list is called: an M3U directive anywhere,
// else a TXT line, else an address alone on its line.
void TestTxtPlaylist::formIsToldByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // False covers both M3U and a plain list of addresses; the expected channels tell those two
    // apart.
    QTest::addColumn<bool>("txt");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("TXT after a note, a BOM and blank lines")
        << QByteArray("\xEF\xBB\xBF\n\n更新于 12 月\nA,http://a/1\n") << true << QStringList{"未分组/A: http://a/1"};
    QTest::newRow("TXT opening with a group") << QByteArray("体育,#genre#\nhttp://bare/1\nB,http://b/1\n") << true
                                             << QStringList{"体育/B: http://b/1"};
    // The name runs from the first comma to the end of the line, so a later comma belongs to it.
    QTest::newRow("M3U without its header") << QByteArray("#EXTINF:-1,Name, with comma\nhttp://a/1\n") << false
                                            << QStringList{"未分组/Name, with comma: http://a/1"};
    QTest::newRow("a plain list of addresses") << QByteArray("http://a/1\nhttp://b/1.m3u8\n") << false
                                               << QStringList{"未分组/http://a/1: http://a/1",
                                                              "未分组/http://b/1.m3u8: http://b/1.m3u8"};
    // Unlike the plain list above, one TXT line is enough to decide the form, and the bare address
    // is then skipped instead of becoming a channel.
    QTest::newRow("an address alone, then TXT lines") << QByteArray("http://a/1\nB,http://b/1\n") << true
                                                      << QStringList{"未分组/B: http://b/1"};
    // The directive wins although a TXT line comes first, so the note 来源 does not turn into a
    // channel.
    QTest::newRow("a note that reads as TXT before #EXTM3U")
        << QByteArray("来源,http://example.org/\n#EXTM3U\n#EXTINF:-1,A\nhttp://a/1\n") << false
        << QStringList{"未分组/A: http://a/1"};
    QTest::newRow("M3U with a TXT-looking line further down")
        << QByteArray("#EXTM3U\n#EXTINF:-1,A\nhttp://a/1\nB,http://b/1\n") << false << QStringList{"未分组/A: http://a/1"};
}

void TestTxtPlaylist::formIsToldByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, txt);
    QFETCH(QStringList, expected);
    QCOMPARE(channels::playlistForm(bytes) == channels::PlaylistForm::Txt, txt);
    QCOMPARE(describePlaylist(readPlaylist(bytes)), expected);
}

// Answers that are no list at all: refused by the sniff, and read anyway they give no channel
// and no crash.
void TestTxtPlaylist::neitherForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sniffed");
    const int notText = int(channels::PlaylistSniff::NotText), prose = int(channels::PlaylistSniff::NoPlaylistLines);

    QTest::newRow("a web page") << QByteArray("<!DOCTYPE html>\n<html><head><title>404, Not Found</title></head>\n"
                                              "<body>a, b, c\n</body></html>\n")
                                << prose;
    QTest::newRow("prose with commas") << QByteArray("Dear viewer,\nthe list moved, sorry.\n") << prose;
    QByteArray binary("\x89PNG\r\n\x1a\n", 8);
    // 7919 is odd, so every 256 steps run through all byte values once, zero included; 4096 steps
    // do so sixteen times, with the same bytes on every run.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919) % 256);
    QTest::newRow("a picture") << binary << notText;
    // The literal is split after \x7f because the E of ELF is a hex digit and would be read into
    // the escape. The length is given because the text holds zero bytes, where a plain C string
    // would end.
    QTest::newRow("a program") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0,\0\0\0\0\0\0\x03\0>\0", 20) << notText;
}

void TestTxtPlaylist::neitherForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sniffed);
    QCOMPARE(int(channels::sniffPlaylist(bytes)), sniffed);
    QCOMPARE(readPlaylist(bytes).channels.size(), size_t(0));
    // The TXT parser is also called past both the sniff and the form detection, so it has to cope
    // with such bytes by itself.
    QCOMPARE(parseTxtPlaylist(bytes).channels.size(), size_t(0));
}

// A list that gives one channel ten thousand lines keeps the first hundred, in order, and says
// once how many it left out; the same address over and over is one line and no fault.
void TestTxtPlaylist::farTooManyLinesForOneChannel_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("leftOut");

    QByteArray joined = "CCTV-1,", eachOnALine = "央视,#genre#\n", m3u = "#EXTM3U\n", same = "#EXTM3U\n";
    for (int i = 0; i < 10'000; ++i) {
        const QByteArray address = "http://s" + QByteArray::number(i) + "/1.m3u8";
        joined += (i ? "#" : "") + address + "$线路" + QByteArray::number(i);
        eachOnALine += "CCTV-1," + address + "\n";
        m3u += "#EXTINF:-1,CCTV-1\n" + address + "\n";
        same += "#EXTINF:-1,CCTV-1\nhttp://s/1.m3u8\n";
    }
    QTest::newRow("TXT, joined by # on one line") << joined << 100 << 9'900;
    QTest::newRow("TXT, a line each") << eachOnALine << 100 << 9'900;
    QTest::newRow("M3U, an entry each") << m3u << 100 << 9'900;
    // Repeats do not count towards the limit: ten thousand entries leave one line and nothing left
    // out, hence no warning.
    QTest::newRow("M3U, one address again and again") << same << 1 << 0;
}

void TestTxtPlaylist::farTooManyLinesForOneChannel()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QFETCH(int, leftOut);
    tvtest::WarningLog log("tv.channels");
    const channels::Playlist playlist = readPlaylist(bytes);
    QCOMPARE(playlist.channels.size(), size_t(1));
    const channels::PlaylistChannel& channel = playlist.channels.front();
    QCOMPARE(int(channel.lineCount()), lines);
    QCOMPARE(channel.line(0).address, lines == 1 ? QStringLiteral("http://s/1.m3u8") : QStringLiteral("http://s0/1.m3u8"));
    // With s0 first and s99 last, the hundred kept are the earliest ones, not the latest.
    QCOMPARE(channel.line(lines - 1).address,
             lines == 1 ? QStringLiteral("http://s/1.m3u8") : QStringLiteral("http://s99/1.m3u8"));
    QVERIFY(playlist.channels.capacity() < 64);   // the room the merged entries would have taken is given back
    QCOMPARE(log.warnings().size(), leftOut ? 1 : 0);
    // first() needs a warning to be there, so the text is looked at only where one is expected.
    if (leftOut)
        QVERIFY2(log.warnings().first().contains(QStringLiteral("keeps: ") + QString::number(leftOut) + u' '),
                 qPrintable(log.warnings().first()));
}

// Through the service, from a file on this computer, as the person chooses one: the list shows
// its groups and channels, each row with its first line's address.
void TestTxtPlaylist::aTxtFileIsAPlaylistSource()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("电视直播.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // GBK with CRLF line ends, a relative address, a header and one name in two groups: the cases
    // tested singly above, here together in one file.
    file.write(platform::encodeGbk(QStringLiteral("央视频道,#genre#\r\n"
                                                  "CCTV-1 综合,http://a.example/1.m3u8$高清#http://b.example/1.m3u8$标清\r\n"
                                                  "CCTV-2 财经,live/2.m3u8\r\n"
                                                  "卫视频道,#genre#\r\n"
                                                  "湖南卫视,http://a.example/hunan.m3u8|User-Agent=Box\r\n"
                                                  "CCTV-1 综合,http://c.example/1.m3u8\r\n")));
    // Closing flushes the text to disk before the service opens the file by its path.
    file.close();
    tvtest::ChannelRig rig(QStringLiteral("http://127.0.0.1:9/"));
    // Must be set before startListLoad, which takes no argument and so gets its source from here.
    rig.app.playlistSource = file.fileName();

    QVERIFY(rig.load([&] { rig.service->startListLoad(); }));
    QCOMPARE(rig.channelNames(), (QStringList{"央视频道/CCTV-1 综合", "央视频道/CCTV-2 财经", "卫视频道/湖南卫视",
                                              "卫视频道/CCTV-1 综合"}));
    // Finds a row by name alone, although CCTV-1 综合 is in two groups; the a.example address
    // expected below is that of the first group's row.
    auto remarkOf = [&](const QString& name) {
        grouplist::ItemInfo info;
        rig.app.channelList.getItemInfo(rig.app.channelList.findItemByName(name), info);
        return info.remark;
    };
    QCOMPARE(remarkOf(QStringLiteral("CCTV-1 综合")), QStringLiteral("http://a.example/1.m3u8"));
    // For a list read from a file, relative addresses resolve against the file's folder and become
    // file URLs; live/2.m3u8 itself is never created.
    QCOMPARE(remarkOf(QStringLiteral("CCTV-2 财经")), QUrl::fromLocalFile(dir.filePath(QStringLiteral("live/2.m3u8"))).toString());
    // The header part after | is split off and does not show in the row's address.
    QCOMPARE(remarkOf(QStringLiteral("湖南卫视")), QStringLiteral("http://a.example/hunan.m3u8"));
    QCOMPARE(rig.status->text(), channels::texts::listLoaded);
}

// Supplies main(), which creates the application object before the slots run. The .moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTxtPlaylist)
#include "test_txt_playlist.moc"
