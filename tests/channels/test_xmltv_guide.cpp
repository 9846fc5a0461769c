// XMLTV guides read as a stream: which playlist channel gets which programmes, the window kept,
// gzip known by its bytes and read in pieces of any size, faults that keep what came before,
// hostile documents refused, and a guide loaded from files and over a real loopback server.
#include "platform/text/GzipCompress.h"
#include "support/LoopbackServer.h"

#include "channels/xmltv/XmltvGuideLoader.h"
#include "channels/xmltv/XmltvReader.h"
#include "platform/text/Gbk.h"

#include <algorithm>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>


using platform::gzipCompress;
using channels::GuideChannel;
using channels::GuideWindow;
using channels::XmltvLimits;
using channels::XmltvReader;

namespace {

// A fixed moment, 12:00 UTC, which is 20:00 in the +08:00 the guides are written in, so no result
// depends on the clock of the machine. It has to stand before kGuide: that constant's initialiser
// calls at(), which reads kNow, and constants of one source file are set up in the order they are
// defined.
const qint64 kNow = QDateTime(QDate(2026, 12, 13), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch();

// An XMLTV time `hours` from kNow, written at +08:00 as Chinese guides do.
QByteArray at(double hours)
{
    // Fractions of an hour are cut to whole seconds: 11.5 gives 41400 s, 0.001 gives 3 s. at(-1)
    // comes out as "20261213190000 +0800".
    const QDateTime t = QDateTime::fromSecsSinceEpoch(kNow + qint64(hours * 3600), QTimeZone(8 * 3600));
    return t.toString(u"yyyyMMddHHmmss").toLatin1() + " +0800";
}

// The title goes in as it is, with no escaping. Tests rely on that to place entity references such
// as "&pw;" and raw GBK bytes inside a title, so a title with a plain "&" or "<" would make the
// document malformed.
QByteArray programme(const char* channel, const char* title, double startHours, std::optional<double> stopHours)
{
    QByteArray p = "<programme start=\"" + at(startHours) + '"';
    // Without stopHours the attribute is left out altogether, which is a different case for the
    // reader from a stop it cannot parse: the first is an open-ended programme, the second is
    // skipped.
    if (stopHours)
        p += " stop=\"" + at(*stopHours) + '"';
    return p + " channel=\"" + channel + "\"><title>" + title + "</title></programme>\n";
}

QByteArray document(const QByteArray& body)
{
    // The DOCTYPE names a DTD file that no test supplies, so each test built on this also shows
    // that an ordinary guide reads without it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv generator-info-name=\"test\">\n"
           + body + "</tv>\n";
}

// Channels found by id, by one of several display names, twice under one name, and programmes
// of a channel that has no <channel> element.
const QByteArray kGuide = document(
    "<channel id=\"cctv1.cn\"><display-name lang=\"zh\">CCTV-1 综合</display-name>"
    "<display-name>CCTV1</display-name></channel>\n"
    "<channel id=\"hunan.cn\"><display-name>湖南卫视</display-name></channel>\n"
    "<channel id=\"twin.a\"><display-name>Twin</display-name></channel>\n"
    "<channel id=\"twin.b\"><display-name>Twin</display-name></channel>\n"
    "<channel id=\"other.cn\"><display-name>Other</display-name></channel>\n"
    "<programme start=\"" + at(-1) + "\" stop=\"" + at(1) + "\" channel=\"cctv1.cn\">"
    "<title lang=\"en\">News</title><title lang=\"zh\"> 新闻联播 </title><desc>&lt;b&gt; &amp; more</desc></programme>\n"
    + programme("cctv1.cn", "焦点访谈", 1, 2) + programme("hunan.cn", "快乐大本营", 0, 2)
    + "<programme start=\"" + at(3) + "\" channel=\"hunan.cn\"><title lang=\"zh-CN\"> </title><title>Day Day Up</title>"
      "<title lang=\"en\">Ignored</title></programme>\n"
    + programme("twin.a", "A", 0, 1) + programme("twin.b", "B", 0, 1) + programme("other.cn", "Other show", 0, 1)
    + programme("orphan.cn", "无名", 0, 1) + programme("orphan.cn", "再无名", 1, 2));

// Keeps the order in which the guide hands its programmes out, so comparing with a list checks the
// sorting as well as the choice of channel.
QStringList titlesOf(const channels::XmltvGuide& guide, const QString& tvgId, const QString& name)
{
    QStringList titles;
    for (const channels::Programme& p : guide.programmesOf(tvgId, name))
        titles << p.title;
    return titles;
}

// The guide and the error travel together because a fault does not discard what was read before
// it. The shared pointer keeps the guide alive after the reader that built it is gone.
struct Read {
    std::shared_ptr<const channels::XmltvGuide> guide;
    QString error;
};

// Feeds the bytes in pieces of `chunk`, the last one shorter if need be: 10 bytes in pieces of 4
// go in as 4, 4 and 2. `chunk` must be above zero, or the loop would not advance. With no bytes at
// all feed() is not called, and finish() alone has to report the empty input.
Read readAll(const QByteArray& bytes, std::vector<GuideChannel> wanted, size_t chunk = 4096, XmltvLimits limits = {})
{
    XmltvReader reader(std::move(wanted), GuideWindow::around(kNow), limits);
    for (qsizetype i = 0; i < bytes.size(); i += qsizetype(chunk))
        if (!reader.feed(bytes.constData() + i, size_t(std::min<qsizetype>(qsizetype(chunk), bytes.size() - i))))
            break;
    // Called after a refused piece too. For input that simply ends too early this is the only
    // place where the fault can show, since each piece was acceptable by itself.
    reader.finish();
    return {reader.guide(), reader.error()};
}

// One channel for each way of matching: by tvg-id, by display name with no tvg-id, and by a tvg-id
// that only programmes mention. Of the nine programmes in kGuide these take two each, six in all.
const std::vector<GuideChannel> kPlaylist{{"cctv1.cn", "CCTV-1"}, {"", "湖南卫视"}, {"orphan.cn", "无名台"}};

// Every programme of the playlist channels, as one text to compare readings by.
QString summary(const channels::XmltvGuide& guide)
{
    QStringList lines;
    // A missing stop is written as -1, so an open-ended programme differs from one with a stop.
    // The title is filled in last, so a percent sign and digit inside it could not be taken for a
    // place marker.
    for (const GuideChannel& c : kPlaylist)
        for (const channels::Programme& p : guide.programmesOf(c.tvgId, c.name))
            lines << QStringLiteral("%1 %2 %3 %4").arg(c.name).arg(p.start).arg(p.stop.value_or(-1)).arg(p.title);
    return lines.join(u'\n');
}

} // namespace

// Qt Test runs the private slots. A slot with a partner ending in _data runs once for each row the
// partner adds, and the rows are fetched by column name, so the names in addColumn and QFETCH must
// agree. All tests share one temporary directory, removed with the object, so files written there
// need names of their own.
class TestXmltvGuide : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Stops the whole run if the file cannot be written, because a missing or short file would
    // otherwise look like a fault of the loader. The file is closed when the function returns,
    // before the caller can open the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void matching_data();
    void matching();
    void namesAsPlaylistsWriteThem_data();
    void namesAsPlaylistsWriteThem();
    void window_data();
    void window();
    void gzipKnownByItsBytes_data();
    void gzipKnownByItsBytes();
    void anyPieceSizeGivesTheSameGuide_data();
    void anyPieceSizeGivesTheSameGuide();
    void faultsKeepWhatCameBefore_data();
    void faultsKeepWhatCameBefore();
    void gbkGuides_data();
    void gbkGuides();
    void gbkFaults_data();
    void gbkFaults();
    void hostileDocumentsRefused_data();
    void hostileDocumentsRefused();
    // Has no _data partner, so it runs once.
    void externalDtdNeverRead();
    void sourcesRefused_data();
    void sourcesRefused();
    void loadOverHttp_data();
    void loadOverHttp();
};

void TestXmltvGuide::matching_data()
{
    QTest::addColumn<QString>("tvgId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("titles");   // empty: the guide does not know the channel
    // The guide gives the first programme an English title before the Chinese one, and pads the
    // Chinese one with spaces. Getting this list means that language outranks position and that
    // the title was trimmed.
    const QStringList cctv1{"新闻联播", "焦点访谈"};
    QTest::newRow("tvg-id, Chinese title preferred") << "cctv1.cn" << "ignored" << cctv1;
    // The second programme has a Chinese title of one space, then one without a language, then an
    // English one. The blank is passed over and the title without a language is taken.
    const QStringList hunan{"快乐大本营", "Day Day Up"};   // an empty Chinese title is no title
    QTest::newRow("no tvg-id: display name") << "" << "湖南卫视" << hunan;
    QTest::newRow("tvg-id naming nothing: display name") << "gone.cn" << "湖南卫视" << hunan;
    QTest::newRow("second display name, case and spaces") << "" << "  cctv1 " << cctv1;
    // The two columns point at different channels here, hunan.cn by id and CCTV1 by name, so the
    // result tells which one is tried first.
    QTest::newRow("tvg-id before the name") << "hunan.cn" << "CCTV1" << hunan;
    // Both twin.a and twin.b carry this display name. The earlier <channel> wins and the
    // programmes of the two are not merged, so "B" is absent.
    QTest::newRow("a shared name: the first channel") << "" << "twin" << QStringList{"A"};
    QTest::newRow("no <channel>: by tvg-id") << "orphan.cn" << "" << QStringList{"无名", "再无名"};
    // The id of a channel without a <channel> element does not double as its display name.
    QTest::newRow("no <channel>: never by name") << "" << "orphan.cn" << QStringList{};
    QTest::newRow("unknown channel") << "nosuch" << "Nobody" << QStringList{};
    QTest::newRow("tvg-id is case-sensitive") << "CCTV1.CN" << "" << QStringList{};
}

void TestXmltvGuide::matching()
{
    QFETCH(QString, tvgId);
    QFETCH(QString, name);
    QFETCH(QStringList, titles);
    // Only this row's channel is asked for. That makes the programme count below meaningful:
    // whatever else in kGuide were kept would raise it.
    const Read r = readAll(kGuide, {{tvgId, name}});
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(titlesOf(*r.guide, tvgId, name), titles);
    QCOMPARE(r.guide->hasChannel(tvgId, name), !titles.isEmpty());
    // Channels nobody asked for are not kept.
    QCOMPARE(r.guide->programmeCount(), size_t(titles.size()));
}

void TestXmltvGuide::namesAsPlaylistsWriteThem_data()
{
    QTest::addColumn<QString>("name");      // tvg-name, else the name
    QTest::addColumn<QString>("ownName");   // the name, when there is a tvg-name
    QTest::addColumn<QStringList>("titles");
    const QStringList cctv1{"新闻联播", "焦点访谈"};
    const QStringList hunan{"快乐大本营", "Day Day Up"};
    // The guide says "CCTV-1 综合", so the missing space and the resolution in brackets must not
    // count in the comparison.
    QTest::newRow("suffix and resolution") << "CCTV-1综合 (1080p)" << "" << cctv1;
    // Needs two steps at once: traditional 衛視 read as simplified 卫视, and the quality tag dropped
    // although no space separates it from the name.
    QTest::newRow("traditional, tag glued on") << "湖南衛視HD" << "" << hunan;
    // The first name finds nothing, so the second is tried, with its bracketed remark ignored. The
    // next row has both names known and shows that the first one wins.
    QTest::newRow("tvg-name naming nothing: the name") << "Hunan TV" << "湖南卫视 [备用]" << hunan;
    QTest::newRow("tvg-name before the name") << "CCTV1" << "湖南卫视" << cctv1;
    QTest::newRow("neither") << "Nobody" << "Nothing" << QStringList{};
}

void TestXmltvGuide::namesAsPlaylistsWriteThem()
{
    QFETCH(QString, name);
    QFETCH(QString, ownName);
    QFETCH(QStringList, titles);
    const GuideChannel channel{QString(), name, 0, ownName};
    const Read r = readAll(kGuide, {channel});
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QStringList found;
    // Passes the whole channel, where titlesOf() passes just an id and one name, because the
    // second name can take part only through the channel itself.
    for (const channels::Programme& p : r.guide->programmesOf(channel))
        found << p.title;
    QCOMPARE(found, titles);
    QCOMPARE(r.guide->programmeCount(), size_t(titles.size()));
}

void TestXmltvGuide::window_data()
{
    QTest::addColumn<QByteArray>("programmes");
    QTest::addColumn<QStringList>("kept");
    // The window is [now - 24 h, now + 48 h).
    QTest::newRow("on air now") << programme("c", "now", -1, 1) << QStringList{"now"};
    QTest::newRow("two days ago") << programme("c", "old", -50, -49) << QStringList{};
    // Touching the window is enough: this one starts an hour before it and ends an hour into it,
    // and is kept whole.
    QTest::newRow("crosses the start") << programme("c", "edge", -25, -23) << QStringList{"edge"};
    // The stop is the first moment a programme is no longer on, so one that ends exactly at -24 h
    // has no part in the window.
    QTest::newRow("ends at the start") << programme("c", "before", -25, -24) << QStringList{};
    QTest::newRow("crosses the end") << programme("c", "edge", 47, 49) << QStringList{"edge"};
    // The far end is exclusive: a start at exactly 48 h is already outside, while one at 47 h is
    // kept.
    QTest::newRow("starts at the end") << programme("c", "after", 48, 49) << QStringList{};
    QTest::newRow("a week ahead") << programme("c", "future", 24 * 7, 24 * 7 + 1) << QStringList{};
    // Counted from 12:00 UTC, 11.5 h to 13 h is 23:30 to 01:00, across midnight UTC. The three are
    // given as 14, 11.5, 12.5 and must come back in order of start. Their times overlap, and none
    // is dropped or shortened for that.
    QTest::newRow("across midnight, unordered, overlapping")
        << programme("c", "late", 14, 18) + programme("c", "night", 11.5, 13) + programme("c", "overlap", 12.5, 15)
        << QStringList{"night", "overlap", "late"};
    QTest::newRow("no stop, inside") << programme("c", "open", 2, std::nullopt) << QStringList{"open"};
    // Without a stop it may run into the window: the last one before it stays.
    QTest::newRow("no stop, last before the window")
        << programme("c", "older", -40, std::nullopt) + programme("c", "running", -30, std::nullopt)
               + programme("c", "now", 0, 1)
        << QStringList{"running", "now"};
    // The open-ended programme lasts at most until the next one starts, at -30 h, and that one
    // stops at -29 h. Both are over before the window opens at -24 h, so neither stays.
    QTest::newRow("no stop, ended by a later one") << programme("c", "open", -40, std::nullopt)
                                                          + programme("c", "closed", -30, -29)
                                                   << QStringList{};
}

void TestXmltvGuide::window()
{
    QFETCH(QByteArray, programmes);
    QFETCH(QStringList, kept);
    // The document has no <channel> element, so the programmes are reached by the id "c" alone.
    const Read r = readAll(document(programmes), {{"c", ""}});
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(titlesOf(*r.guide, "c", ""), kept);

    // A tip asks the guide, which sorted its programmes once when it was built: its choice is
    // the one made from the same programmes in any order.
    std::vector<channels::Programme> reversed = r.guide->programmesOf("c", "");
    // Reversing puts sorted programmes in descending order, which the free function has to cope
    // with, whereas the guide's own method works on its sorted list.
    std::reverse(reversed.begin(), reversed.end());
    auto titleOf = [](const std::optional<channels::Programme>& p) { return p ? p->title : QString(); };
    // Times picked from the rows above: -30 is a start before the window, -24 the window's first
    // moment, 12.75 and 14.5 lie where two programmes overlap, and 47.5 falls in the one that
    // crosses the far end. Each time is asked of every row, so cases with nothing on air are
    // covered too.
    for (const double hours : {-30.0, -24.0, 0.0, 0.5, 12.0, 12.75, 14.5, 47.5}) {
        const qint64 when = kNow + qint64(hours * 3600);
        const auto fromGuide = r.guide->onAirAndNext("c", "", when);
        const auto fromAnyOrder = channels::onAirAndNext(reversed, when);
        QCOMPARE(titleOf(fromGuide.onAir), titleOf(fromAnyOrder.onAir));
        QCOMPARE(titleOf(fromGuide.next), titleOf(fromAnyOrder.next));
    }
}

// Some names contradict the contents on purpose: the bytes decide whether a file is inflated, not
// its ending.
void TestXmltvGuide::gzipKnownByItsBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "guide.xml" << kGuide;
    QTest::newRow(".xml holding gzip") << "gzip.xml" << gzipCompress(kGuide);
    QTest::newRow(".gz holding plain XML") << "plain.xml.gz" << kGuide;
    // A gzip file may consist of several members one after another. A reader that stopped at the
    // end of the first would lose the rest of the guide without any sign of it.
    QTest::newRow("gzip in three members") << "members.gz" << gzipCompress(kGuide, 3);
    // Zeros after the last member are padding, not the start of another member and not a fault.
    QTest::newRow("gzip with zero padding") << "padded.gz" << gzipCompress(kGuide) + QByteArray(512, '\0');
}

void TestXmltvGuide::gzipKnownByItsBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = write(name, bytes);
    QList<QPair<qint64, qint64>> reports;
    const auto loaded = channels::loadXmltvGuide(QUrl::fromLocalFile(path).toString(), kPlaylist, kNow, {}, nullptr,
                                                 [&](qint64 done, qint64 total) { reports << qMakePair(done, total); });
    QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
    QCOMPARE(summary(*loaded.guide), summary(*readAll(kGuide, kPlaylist).guide));
    // Compares with fixed titles as well, since two summaries that were both empty would also be
    // equal.
    QCOMPARE(titlesOf(*loaded.guide, "", "湖南卫视"), (QStringList{"快乐大本营", "Day Day Up"}));
    QVERIFY(!reports.isEmpty());
    // Progress is counted in bytes of the file as stored, so for a gzip file the total is the
    // compressed size, and the last report has to reach it.
    QCOMPARE(reports.last(), qMakePair(qint64(bytes.size()), qint64(bytes.size())));
    // A plain path reads the same.
    QCOMPARE(summary(*channels::loadXmltvGuide(path, kPlaylist, kNow).guide), summary(*loaded.guide));
}

void TestXmltvGuide::anyPieceSizeGivesTheSameGuide_data()
{
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<int>("piece");
    for (const bool compressed : {false, true})
        for (const int piece : {1, 2, 7, 100000}) {
            const QByteArray row = QByteArray(compressed ? "gzip" : "plain") + ", " + QByteArray::number(piece);
            QTest::newRow(row.constData()) << compressed << piece;
        }
}

void TestXmltvGuide::anyPieceSizeGivesTheSameGuide()
{
    QFETCH(bool, compressed);
    QFETCH(int, piece);
    const Read r = readAll(compressed ? gzipCompress(kGuide) : kGuide, kPlaylist, size_t(piece));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    // Six of the nine programmes belong to kPlaylist. Without this count two equally incomplete
    // readings could pass the comparison below.
    QCOMPARE(r.guide->programmeCount(), size_t(6));
    QCOMPARE(summary(*r.guide), summary(*readAll(kGuide, kPlaylist, 1 << 20).guide));
}

void TestXmltvGuide::faultsKeepWhatCameBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("error");   // a word of it; empty: no error
    const QByteArray two = programme("c", "one", 0, 1) + programme("c", "two", 1, 2);
    const QByteArray whole = document(two + programme("c", "three", 2, 3));
    // The 20 characters before "three" are ` channel="c"><title>`, so the text ends inside the
    // start tag, just after the stop attribute. The half-read programme must not be kept, and it
    // does not count as skipped either.
    QTest::newRow("cut inside a programme") << whole.left(whole.indexOf("three") - 20) << QStringList{"one", "two"} << 0
                                            << "XML error";
    QTest::newRow("not well-formed") << document(two + "<programme <<") << QStringList{"one", "two"} << 0 << "XML error";
    // The guide is complete before the second root element begins, so all three programmes stay
    // although the document is reported as faulty.
    QTest::newRow("junk after the guide") << whole + "<tv/>" << QStringList{"one", "two", "three"} << 0 << "junk";
    // Padding the inflater must pass through before the cut, so that all three are inflated.
    QByteArray noise;
    // Unsigned arithmetic wraps, so this gives the same letters on each run. Random-looking
    // letters compress badly, which keeps the padding long in the gzip too, and as they are all a
    // to z they cannot form the "--" that is forbidden inside an XML comment.
    for (quint32 i = 0, x = 1; i < 20000; ++i, x = x * 1664525u + 1013904223u)
        noise += char('a' + (x >> 24) % 26);
    const QByteArray padded = gzipCompress(document(two + programme("c", "three", 2, 3) + "<!-- " + noise + " -->"));
    // The last 8 bytes of a gzip member are its trailer, so removing 50 also takes 42 bytes of
    // compressed data. Those hold the end of the padding, far behind the third programme.
    QTest::newRow("gzip cut short") << padded.left(padded.size() - 50) << QStringList{"one", "two", "three"} << 0
                                    << "cut short";
    // The trailer is a four-byte CRC followed by a four-byte length, so size - 8 is the first byte
    // of the CRC. The data itself is intact, and the mismatch can show only after everything has
    // been inflated, by which time all three programmes have been read.
    QByteArray corrupt = padded;
    corrupt[corrupt.size() - 8] = char(~corrupt[corrupt.size() - 8]);   // the CRC of the inflated bytes
    QTest::newRow("gzip check fails") << corrupt << QStringList{"one", "two", "three"} << 0 << "corrupt gzip";
    // The four skipped ones have, in turn, a start that is no time, a stop that is too short to be
    // one, a stop before the start, and no start at all. None of them ends the reading, as the
    // last programme is still found and there is no error.
    QTest::newRow("bad times skipped")
        << document(programme("c", "one", 0, 1) + "<programme start=\"tomorrow\" channel=\"c\"><title>x</title></programme>"
                    + "<programme start=\"" + at(1) + "\" stop=\"2026\" channel=\"c\"><title>x</title></programme>"
                    + "<programme start=\"" + at(2) + "\" stop=\"" + at(1) + "\" channel=\"c\"><title>x</title></programme>"
                    + "<programme channel=\"c\"><title>x</title></programme>" + programme("c", "two", 1, 2))
        << QStringList{"one", "two"} << 4 << "";
    QTest::newRow("not XMLTV") << QByteArray("<html><programme/></html>") << QStringList{} << 0 << "not an XMLTV guide";
    QTest::newRow("empty") << QByteArray() << QStringList{} << 0 << "empty";
    // The gzip is valid and inflates to a single space, so the complaint comes from the XML parser
    // and not from the check for empty input.
    QTest::newRow("empty gzip") << gzipCompress(QByteArray(" ")) << QStringList{} << 0 << "no element";
}

void TestXmltvGuide::faultsKeepWhatCameBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, kept);
    QFETCH(int, skipped);
    QFETCH(QString, error);
    for (const size_t piece : {size_t(1), size_t(1 << 20)}) {
        const Read r = readAll(bytes, {{"c", ""}}, piece);
        QCOMPARE(titlesOf(*r.guide, "c", ""), kept);
        QCOMPARE(r.guide->skippedProgrammes(), skipped);
        // Needed beside the next check: every text contains the empty one, so that check cannot
        // fail for a row that expects no error.
        QCOMPARE(r.error.isEmpty(), error.isEmpty());
        QVERIFY2(r.error.contains(error, Qt::CaseInsensitive), qPrintable(r.error));
    }
}

// Chinese guides written in GBK or GB18030: names match and titles read as in a UTF-8 guide,
// four-byte GB18030 characters too, wherever the pieces break the bytes.
void TestXmltvGuide::gbkGuides_data()
{
    // The declared name varies in letter case and in kind, but the bytes of the body are the same
    // for all four. Even a guide that calls itself gb2312 may therefore hold characters found only
    // in GB18030.
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("GBK") << QByteArray("GBK");
    QTest::newRow("gb2312") << QByteArray("gb2312");
    QTest::newRow("CP936") << QByteArray("CP936");
    QTest::newRow("GB18030") << QByteArray("GB18030");
}

void TestXmltvGuide::gbkGuides()
{
    QFETCH(QByteArray, encoding);
    // 𠀀 (U+20000) and À (U+00C0) are four bytes each in GB18030; € is code page 936's 0x80.
    const QByteArray fourByteTitle("\x95\x32\x82\x36\x81\x30\x86\x38");
    // Only the Chinese text goes through encodeGbk(). The tags, times and ids are ASCII, which has
    // the same bytes in GBK.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?><tv>"
                             + platform::encodeGbk(QStringLiteral("<channel id=\"h\"><display-name>湖南卫视</display-name></channel>"))
                             + programme("h", platform::encodeGbk(QStringLiteral("快乐大本营·€")).constData(), 0, 1)
                             + programme("h", fourByteTitle.constData(), 1, 2) + "</tv>";
    const QStringList titles{QStringLiteral("快乐大本营·€"), QStringLiteral("𠀀À")};
    for (const size_t piece : {size_t(1), size_t(4096)}) {
        const Read r = readAll(bytes, {{"", "湖南卫视"}}, piece);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(titlesOf(*r.guide, "", "湖南卫视"), titles);
    }
    // Two pieces, cut at every offset: inside the declaration, a two-byte and a four-byte character.
    for (qsizetype cut = 1; cut < bytes.size(); ++cut) {
        XmltvReader reader({{"", "湖南卫视"}}, GuideWindow::around(kNow));
        QVERIFY(reader.feed(bytes.constData(), size_t(cut)));
        QVERIFY(reader.feed(bytes.constData() + cut, size_t(bytes.size() - cut)));
        reader.finish();
        QVERIFY2(reader.error().isEmpty(), qPrintable(reader.error()));
        // Reports the offset of the cut, which a plain comparison of the titles would not tell.
        QVERIFY2(titlesOf(*reader.guide(), "", "湖南卫视") == titles, qPrintable(QString::number(cut)));
    }
}

// What GBK cannot hold: a byte that begins no character stops the reading where it stands, as
// in any other encoding; a broken sequence reads as a replacement character; an encoding
// expat does not know is refused, not guessed at.
void TestXmltvGuide::gbkFaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("error");   // a part of it; empty: no error
    const QByteArray gbk = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<tv>\n" + programme("c", "one", 0, 1);
    // 88 characters stand before the bad byte: 80 up to the end of the <programme> tag, 7 for
    // <title> and the "t". Columns count from 0, so the byte is at column 88. A change to the
    // markup programme() writes, or to its time format, moves this number.
    QTest::newRow("byte 0xFF") << gbk + programme("c", "t\xFFo", 1, 2) << QStringList{"one"}
                               << "XML error at line 4, column 88: not well-formed";
    // The byte after 0x81 is the "<" of </title>, which cannot be the second byte of a character.
    // Only the lead byte is replaced. Had the "<" been swallowed with it, the title would not
    // close and the document would fail.
    QTest::newRow("lead byte without its trail") << gbk + programme("c", "t\x81", 1, 2) + "</tv>"
                                                 << QStringList{"one", "t\uFFFD"} << "";
    // Read again from its second byte, which is a character of its own here.
    QTest::newRow("four-byte sequence broken off") << gbk + programme("c", "t\x95\x32\x82", 1, 2) + "</tv>"
                                                   << QStringList{"one", "t\uFFFD2\uFFFD"} << "";
    QTest::newRow("unknown encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"x-unknown\"?><tv/>")
                                      << QStringList{} << "unknown encoding";
}

void TestXmltvGuide::gbkFaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, kept);
    QFETCH(QString, error);
    for (const size_t piece : {size_t(1), size_t(4096)}) {
        const Read r = readAll(bytes, {{"c", ""}}, piece);
        QCOMPARE(titlesOf(*r.guide, "c", ""), kept);
        QCOMPARE(r.error.isEmpty(), error.isEmpty());
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
    }
}

void TestXmltvGuide::hostileDocumentsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("maxXmlBytes");
    QTest::addColumn<int>("maxTokenBytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("kept");
    const XmltvLimits defaults;
    // Placed before the fault in the later rows: finding it in the result shows that a refusal
    // stops the reading but keeps what was already complete.
    const QByteArray first = programme("c", "first", 0, 1);

    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [\n<!ENTITY lol \"lol\">\n";
    // Each entity refers ten times to the one before it, and the first to "lol". So lol1 stands
    // for 10 copies, lol2 for 100 and lol9 for 10^9, three thousand million bytes from a document
    // of a few hundred. The loop has to build them in this order only for i = 1 to fall back on
    // the plain name.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<tv><programme start=\"" + at(0) + "\" channel=\"c\"><title>&lol9;</title></programme></tv>";
    QTest::newRow("billion laughs") << laughs << defaults.maxXmlBytes << int(defaults.maxTokenBytes) << "entity"
                                    << QStringList{};
    // The entity is declared in the document itself and names a local file. As with the nested
    // entities above, the reading ends with an error and the title does not survive in any form.
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE tv [<!ENTITY pw SYSTEM \"file:///etc/passwd\">]><tv>" + programme("c", "&pw;", 0, 1) + "</tv>")
        << defaults.maxXmlBytes << int(defaults.maxTokenBytes) << "entity" << QStringList{};

    // With <tv> around them the 70 open elements make 71 levels, beyond 64 whether or not the root
    // is counted. They are not closed, which does not matter as the reading ends first.
    QByteArray deep = first;
    for (int i = 0; i < 70; ++i)
        deep += "<x>";
    QTest::newRow("depth") << document(deep) << defaults.maxXmlBytes << int(defaults.maxTokenBytes) << "deeper than 64"
                           << QStringList{"first"};

    // Repeated text shrinks to very little, so the compressed guide gives no hint of its size. The
    // limit of 4096 must apply to the inflated bytes, and the first programme lies well within it.
    QByteArray large = first;
    while (large.size() < 100000)
        large += "<x>padding padding padding</x>\n";
    QTest::newRow("inflated size") << gzipCompress(document(large)) << qint64(4096) << int(defaults.maxTokenBytes) << "larger than"
                                   << QStringList{"first"};
    // The attribute alone is 100000 bytes against a limit of 8192. The test feeds at most 1024
    // bytes at a time, so the limit has to be measured over all the pieces of an unfinished tag,
    // not on a single piece.
    QTest::newRow("one huge tag") << document(first + "<x a=\"" + QByteArray(100000, 'a') + "\"/>") << defaults.maxXmlBytes
                                  << 8192 << "single tag" << QStringList{"first"};
}

void TestXmltvGuide::hostileDocumentsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, maxXmlBytes);
    QFETCH(int, maxTokenBytes);
    QFETCH(QString, error);
    QFETCH(QStringList, kept);
    XmltvLimits limits;
    limits.maxXmlBytes = maxXmlBytes;
    limits.maxTokenBytes = maxTokenBytes;
    for (const size_t piece : {size_t(1), size_t(1024)}) {
        const Read r = readAll(bytes, {{"c", ""}}, piece, limits);
        QVERIFY2(r.error.contains(error, Qt::CaseInsensitive), qPrintable(r.error));
        QCOMPARE(titlesOf(*r.guide, "c", ""), kept);
    }
}

// An external DTD may name any file; it is never opened, so nothing it declares reaches a title.
void TestXmltvGuide::externalDtdNeverRead()
{
    // The file exists and is readable, so opening it would succeed. If it were read, the title
    // would be "aLEAKEDb".
    const QString dtd = write("leak.dtd", "<!ENTITY leak \"LEAKED\">");
    const QByteArray bytes = "<!DOCTYPE tv SYSTEM \"" + QUrl::fromLocalFile(dtd).toEncoded() + "\"><tv>"
                             + programme("c", "a&leak;b", 0, 1) + "</tv>";
    const Read r = readAll(bytes, {{"c", ""}});
    // An entity the document does not declare is no error when it names an external DTD, since the
    // declaration could be there. The reference is skipped and "a&leak;b" leaves "ab", unlike an
    // entity declared in the document, which is refused.
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(titlesOf(*r.guide, "c", ""), QStringList{"ab"});
}

void TestXmltvGuide::sourcesRefused_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("webOnly");
    QTest::addColumn<QString>("error");
    // A real guide in the test's own directory, so the first two rows are refused for being local
    // and not because the file is missing.
    const QString guide = write("local.xml", kGuide);
    QTest::newRow("a path where only the web may be") << guide << true << "may not name a local file";
    QTest::newRow("a file: address there") << QUrl::fromLocalFile(guide).toString() << true << "may not name a local file";
    QTest::newRow("empty") << "  " << false << "no guide address";
    QTest::newRow("missing file") << "/nonexistent/guide.xml" << false << "no such file";
    // Reading it would not come to an end, so the kind of file has to be checked before the
    // contents are read.
    QTest::newRow("a device") << "/dev/zero" << false << "not a regular file";
    QTest::newRow("a directory") << "/tmp" << false << "not a regular file";
    QTest::newRow("another scheme") << "ftp://127.0.0.1/guide.xml" << false << "not ftp";
    QTest::newRow("javascript") << "javascript:alert(1)" << true << "not javascript";
}

void TestXmltvGuide::sourcesRefused()
{
    QFETCH(QString, source);
    QFETCH(bool, webOnly);
    QFETCH(QString, error);
    const auto loaded = channels::loadXmltvGuide(source, kPlaylist, kNow, {}, nullptr, {},
                                                 webOnly ? channels::GuideSources::WebOnly : channels::GuideSources::WebAndFiles);
    QVERIFY2(loaded.error.contains(error), qPrintable(loaded.error));
    // Even a refused source yields a guide object, an empty one, so the result can be used without
    // a check for null.
    QVERIFY(loaded.guide);
    QCOMPARE(loaded.guide->programmeCount(), size_t(0));
}

// somethingKept is true for the interrupted downloads too: the programmes that arrived before the
// break are handed over along with the error.
void TestXmltvGuide::loadOverHttp_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("somethingKept");
    QTest::newRow("gzip guide") << QByteArray("/guide.xml.gz") << "" << true;
    QTest::newRow("cut off mid-way") << QByteArray("/cut.xml.gz") << "download failed" << true;
    QTest::newRow("cancelled mid-way") << QByteArray("/slow.xml.gz") << "cancelled" << true;
    QTest::newRow("404") << QByteArray("/missing.xml") << "404" << false;
}

void TestXmltvGuide::loadOverHttp()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, error);
    QFETCH(bool, somethingKept);

    // Enough programmes that the body arrives in many pieces.
    QByteArray programmes;
    // Starts are 3.6 s apart, cut to whole seconds, and the last programme ends about 20.5 h after
    // kNow, so all of them lie inside the window. Odd numbers go to "c" and even ones to a channel
    // nobody asks for, which leaves 10000, the first of them titled "1".
    for (int i = 0; i < 20000; ++i)
        programmes += programme(i % 2 ? "c" : "other", QByteArray::number(i).constData(), i * 0.001, i * 0.001 + 0.5);
    // The handlers below hold this by reference and run on the server's side. It is declared
    // before the server and therefore destroyed after it.
    const std::string body = gzipCompress(document(programmes)).toStdString();

    tvtest::LoopbackServer server;
    server.route("/guide.xml.gz", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/gzip");
    });
    server.route("/cut.xml.gz", [&](const httplib::Request&, httplib::Response& res) {
        // The provider is called again and again with the number of bytes sent so far. Writing in
        // steps of 4096, it may go a little past the half before it returns false and the transfer
        // breaks off.
        res.set_chunked_content_provider("application/gzip", [&](size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size() / 2)
                return false;               // the connection ends without the last chunk
            return sink.write(body.data() + offset, std::min<size_t>(4096, body.size() - offset));
        });
    });
    // Half the guide, then nothing until the test ends.
    server.route("/slow.xml.gz", [&](const httplib::Request&, httplib::Response& res) {
        // The first call, at offset 0, writes the whole first half at once. The second finds the
        // offset at the half and waits there, which is the state the cancelling thread looks for.
        res.set_chunked_content_provider("application/gzip", [&](size_t offset, httplib::DataSink& sink) {
            if (offset < body.size() / 2)
                return sink.write(body.data() + offset, body.size() / 2 - offset);
            server.hold(std::chrono::seconds(20));
            return false;
        });
    });
    server.start();

    // Both flags are atomic because the cancelling thread and the load use them at the same time.
    std::atomic<bool> cancel{false};
    std::atomic<bool> reported{false};
    std::thread canceller([&] {
        // Once the server has sent the first half and waits, and the reader has had some of it
        // (the first report comes at once): the cancel lands in a running transfer.
        while (path == "/slow.xml.gz" && (server.held() == 0 || !reported))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // For the other paths the loop ends at once and this is set straight away. That has no
        // effect there, since the load gets the flag only for /slow.xml.gz.
        cancel = true;
    });
    QList<QPair<qint64, qint64>> reports;
    const auto loaded = channels::loadXmltvGuide(
        QString::fromLatin1(server.url(path.constData())), {{"c", ""}}, kNow, {}, path == "/slow.xml.gz" ? &cancel : nullptr,
        [&](qint64 done, qint64 total) {
            reports << qMakePair(done, total);
            reported = true;
        },
        channels::GuideSources::WebOnly);
    // Must come before the checks below. They return early when they fail, and destroying a thread
    // that has not been joined ends the whole program.
    canceller.join();
    // Lets go of the handler that is still waiting in the slow transfer, which would otherwise sit
    // out its time limit.
    server.release();
    QVERIFY2(loaded.error.contains(error), qPrintable(loaded.error));
    QCOMPARE(loaded.error.isEmpty(), error.isEmpty());
    QCOMPARE(loaded.guide->programmeCount() > 0, somethingKept);
    // What follows holds only for a complete download.
    if (!error.isEmpty())
        return;
    QCOMPARE(loaded.guide->programmeCount(), size_t(10000));
    QCOMPARE(titlesOf(*loaded.guide, "c", "").first(), QStringLiteral("1"));
    QVERIFY(!reports.isEmpty());
    // As with files, progress counts the compressed bytes received, and it ends at the full length
    // of the body. The loop below also checks that it does not go backwards on the way.
    QCOMPARE(reports.last(), qMakePair(qint64(body.size()), qint64(body.size())));
    for (qsizetype i = 1; i < reports.size(); ++i)
        QVERIFY(reports[i].first >= reports[i - 1].first);
}

// Runs with a QCoreApplication, so no display is needed. The include after it is required because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestXmltvGuide)
#include "test_xmltv_guide.moc"
