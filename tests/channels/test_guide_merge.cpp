// The guides of one source: which addresses it is read with, and how their programmes are made
// one, whatever order the guides are read in, with guides that overlap, fail or say nothing.
#include "channels/guides/GuideAddresses.h"
#include "channels/xmltv/XmltvGuideMerge.h"
#include "channels/xmltv/XmltvReader.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

#include <algorithm>

using channels::GuideAddress;
using channels::GuideChannel;
using channels::XmltvGuide;
using channels::XmltvGuideMerge;

namespace {

const qint64 kNow = QDateTime(QDate(2026, 12, 13), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch();

QByteArray at(double hours)
{
    return QDateTime::fromSecsSinceEpoch(kNow + qint64(hours * 3600), QTimeZone(8 * 3600))
               .toString(u"yyyyMMddHHmmss")
               .toLatin1()
           + " +0800";
}

QByteArray programme(const char* channel, const char* title, double start, double stop)
{
    return "<programme start=\"" + at(start) + "\" stop=\"" + at(stop) + "\" channel=\"" + channel + "\"><title>"
           + title + "</title></programme>\n";
}

std::shared_ptr<const XmltvGuide> guideOf(const QByteArray& body, const std::vector<GuideChannel>& wanted)
{
    channels::XmltvReader reader(wanted, channels::GuideWindow::around(kNow));
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<tv>\n" + body + "</tv>\n";
    reader.feed(xml.constData(), size_t(xml.size()));
    reader.finish();
    return reader.guide();
}

QStringList titlesOf(const XmltvGuide& guide, const GuideChannel& channel)
{
    QStringList titles;
    for (const channels::Programme& p : guide.programmesOf(channel))
        titles << p.title;
    return titles;
}

// News is in every guide: overlapping in the first, plain in the others. Sport only in the
// second and third, by name there; Films known to the first without a programme in the window.
const GuideChannel kNews{"news", "新闻频道"};
const GuideChannel kSport{"", "CCTV-5+体育赛事", 0, "体育"};
const GuideChannel kFilms{"films", "电影"};
const std::vector<GuideChannel> kWanted{kNews, kSport, kFilms, kNews};

std::vector<std::shared_ptr<const XmltvGuide>> threeGuides()
{
    return {guideOf("<channel id=\"films\"><display-name>电影</display-name></channel>\n"
                        + programme("news", "早间新闻", -1, 1) + programme("news", "插播", 0, 0.5)
                        + programme("news", "午间新闻", 0.75, 2) + programme("films", "旧片", -80, -79),
                    kWanted),
            guideOf("<channel id=\"s2\"><display-name>CCTV5+</display-name></channel>\n"
                        + programme("news", "二台新闻", 0, 1) + programme("s2", "二台体育", 0, 1),
                    kWanted),
            guideOf("<channel id=\"s3\"><display-name>CCTV-5+</display-name></channel>\n"
                        + programme("news", "三台新闻", 0, 1) + programme("s3", "三台体育", 0, 1)
                        + programme("films", "三台电影", 0, 2),
                    kWanted)};
}

} // namespace

class TestGuideMerge : public QObject {
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void manyAddresses();
    void firstGuideWithProgrammesWins_data();
    void firstGuideWithProgrammesWins();
    void failedAndEmptyGuides();
    void freshReadReplacesItsKeptCopy();
    void guidesHoursOff_data();
    void guidesHoursOff();
};

void TestGuideMerge::addresses_data()
{
    QTest::addColumn<QString>("person");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QList<bool>>("webOnly");
    QTest::newRow("the header's, resolved")
        << "" << QStringList{"guide.xml.gz", " http://g/b.xml ", "/e.xml"} << true
        << QStringList{"http://s/list/guide.xml.gz", "http://g/b.xml", "http://s/e.xml"} << QList<bool>{true, true, true};
    QTest::newRow("the person's first, any file")
        << "/home/me/mine.xml" << QStringList{"http://g/a.xml"} << true
        << QStringList{"/home/me/mine.xml", "http://g/a.xml"} << QList<bool>{false, true};
    QTest::newRow("the same guide twice, once relative")
        << "http://s/list/a.xml" << QStringList{"a.xml", "http://s/list/a.xml", "", "  "} << true
        << QStringList{"http://s/list/a.xml"} << QList<bool>{false};
    QTest::newRow("a playlist from a file may name files")
        << "" << QStringList{"guide.xml"} << false << QStringList{"http://s/list/guide.xml"} << QList<bool>{false};
    QTest::newRow("nothing") << " " << QStringList{} << true << QStringList{} << QList<bool>{};
}

void TestGuideMerge::addresses()
{
    QFETCH(QString, person);
    QFETCH(QStringList, named);
    QFETCH(bool, downloaded);
    QFETCH(QStringList, addresses);
    QFETCH(QList<bool>, webOnly);
    const std::vector<GuideAddress> got =
        channels::guideAddressesOf({person}, named, QUrl(QStringLiteral("http://s/list/playlist.m3u")), downloaded);
    QStringList gotAddresses;
    QList<bool> gotWebOnly;
    for (const GuideAddress& a : got) {
        gotAddresses << a.address;
        gotWebOnly << a.webOnly;
    }
    QCOMPARE(gotAddresses, addresses);
    QCOMPARE(gotWebOnly, webOnly);
}

// Two hundred addresses, every tenth repeated and some relative to the list: each once, in order.
void TestGuideMerge::manyAddresses()
{
    QStringList named;
    for (int i = 0; i < 200; ++i)
        named << (i % 10 == 9 ? QStringLiteral("g%1.xml").arg(i - 1) : i % 2 ? QStringLiteral("g%1.xml").arg(i)
                                                                               : QStringLiteral("http://s/g%1.xml").arg(i));
    const auto got = channels::guideAddressesOf({}, named, QUrl(QStringLiteral("http://s/list.m3u")), true);
    QCOMPARE(got.size(), size_t(180));
    QCOMPARE(got.front().address, QStringLiteral("http://s/g0.xml"));
    QCOMPARE(got[1].address, QStringLiteral("http://s/g1.xml"));
    QCOMPARE(got.back().address, QStringLiteral("http://s/g198.xml"));
}

void TestGuideMerge::firstGuideWithProgrammesWins_data()
{
    QTest::addColumn<QList<int>>("readOrder");
    QList<int> order{0, 1, 2};
    do {
        QTest::newRow(qPrintable(QStringLiteral("read %1%2%3").arg(order[0]).arg(order[1]).arg(order[2]))) << order;
    } while (std::next_permutation(order.begin(), order.end()));
}

// Whatever order the guides are read in, each channel ends with the programmes of the first guide
// that has any for it, as that guide gave them (overlaps and all).
void TestGuideMerge::firstGuideWithProgrammesWins()
{
    QFETCH(QList<int>, readOrder);
    const auto guides = threeGuides();
    XmltvGuideMerge merge(kWanted);
    for (int rank : readOrder)
        merge.add(rank, guides[size_t(rank)]);
    const XmltvGuide& merged = *merge.guide();
    QCOMPARE(titlesOf(merged, kNews), (QStringList{"早间新闻", "插播", "午间新闻"}));
    QCOMPARE(titlesOf(merged, kSport), QStringList{"二台体育"});
    QCOMPARE(titlesOf(merged, kFilms), QStringList{"三台电影"});
    QCOMPARE(merged.programmesOf(kNews).front().stop, guides[0]->programmesOf(kNews).front().stop);
    QCOMPARE(merged.onAirAndNext(kNews, kNow + 1800).next->title, QStringLiteral("午间新闻"));
    QVERIFY(!merged.hasChannel(GuideChannel{"nobody", "无此台"}));
}

// A guide that could not be read (nothing, or part of it) leaves the others' programmes.
void TestGuideMerge::failedAndEmptyGuides()
{
    const auto guides = threeGuides();
    XmltvGuideMerge merge(kWanted);
    QVERIFY(!merge.guide());
    merge.add(0, std::make_shared<const XmltvGuide>());
    merge.add(2, guides[2]);
    merge.add(1, nullptr);
    QCOMPARE(titlesOf(*merge.guide(), kNews), QStringList{"三台新闻"});
    QCOMPARE(titlesOf(*merge.guide(), kSport), QStringList{"三台体育"});
}

void TestGuideMerge::freshReadReplacesItsKeptCopy()
{
    const auto guides = threeGuides();
    XmltvGuideMerge merge(kWanted);
    merge.add(1, guides[2]);   // kept from the last start
    merge.add(2, guides[1]);
    merge.add(1, guides[1]);   // read again: what it says now
    QCOMPARE(titlesOf(*merge.guide(), kNews), QStringList{"二台新闻"});
    QCOMPARE(titlesOf(*merge.guide(), kFilms), QStringList{"三台电影"});   // the fresh one says nothing of it
}


void TestGuideMerge::guidesHoursOff_data()
{
    QTest::addColumn<int>("firstShiftHours");
    QTest::addColumn<int>("secondShiftHours");
    QTest::addColumn<QString>("onAirAtNow");   // of the news
    QTest::addColumn<qint64>("sportStart");    // hours from now
    QTest::newRow("none") << 0 << 0 << "插播" << qint64(0);
    QTest::newRow("the first eight hours late") << -8 << 0 << "" << qint64(0);
    QTest::newRow("the first an hour early") << 1 << 0 << "早间新闻" << qint64(0);
    QTest::newRow("the second two hours early") << 0 << 2 << "插播" << qint64(2);
}

// A guide hours off is moved as a whole, the one it gives a channel and the one it loses it to
// alike; the person's guide carries its offset to the address list.
void TestGuideMerge::guidesHoursOff()
{
    QFETCH(int, firstShiftHours);
    QFETCH(int, secondShiftHours);
    QFETCH(QString, onAirAtNow);
    QFETCH(qint64, sportStart);
    const auto guides = threeGuides();
    XmltvGuideMerge merge(kWanted);
    merge.add(1, guides[1], secondShiftHours * 3600);
    merge.add(0, guides[0], firstShiftHours * 3600);
    const auto onAir = merge.guide()->onAirAndNext(kNews, kNow + 1).onAir;
    QCOMPARE(onAir ? onAir->title : QString(), onAirAtNow);
    QCOMPARE(merge.guide()->programmesOf(kNews).size(), size_t(3));
    QCOMPARE(merge.guide()->programmesOf(kSport).front().start, kNow + sportStart * 3600);

    const auto addresses = channels::guideAddressesOf({QStringLiteral("/g.xml"), false, firstShiftHours * 3600},
                                                      {QStringLiteral("/g.xml"), QStringLiteral("h.xml")}, QUrl(), true);
    QCOMPARE(addresses.size(), size_t(2));
    QCOMPARE(addresses[0].shiftSeconds, qint64(firstShiftHours) * 3600);
    QCOMPARE(addresses[1].shiftSeconds, qint64(0));
}

QTEST_APPLESS_MAIN(TestGuideMerge)
#include "test_guide_merge.moc"
