// A playlist channel given its guide channel by hand: found by that channel's id before its own
// tvg-id and names, in every guide of the source and in a DIYP server (by the chosen display
// name); the guides' channels listed to choose from, and the choices kept across runs.
#include "support/ChannelRig.h"
#include "support/LoopbackServer.h"

#include "channels/guides/ListedChannelSearch.h"
#include "channels/store/GuideChoices.h"
#include "channels/xmltv/XmltvGuideMerge.h"
#include "channels/xmltv/XmltvReader.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

using channels::GuideChannel;
using channels::ListedGuideChannel;

namespace {

// Writes the time in UTC with its offset, so the result does not depend on the machine's zone: 0
// becomes "19700101000000 +0000".
QByteArray xmltvTime(qint64 at)
{
    return QDateTime::fromSecsSinceEpoch(at, QTimeZone::utc()).toString(u"yyyyMMddHHmmss").toLatin1() + " +0000";
}

// An hour-long programme with now in its middle, so it lies inside the reader's window around now
// and is the one a tip shows.
QByteArray programme(const char* channel, const char* title, qint64 now)
{
    return "<programme start=\"" + xmltvTime(now - 1800) + "\" stop=\"" + xmltvTime(now + 1800) + "\" channel=\""
        + channel + "\"><title>" + title + "</title></programme>\n";
}

// An empty body gives a well-formed guide with no channels, which lookupOrder uses as its second
// guide.
QByteArray guideOf(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n" + body + "</tv>\n";
}

// Three channels, each with one programme on air at now.
QByteArray threeChannels(qint64 now)
{
    // The names are uneven on purpose: news.cn has two, of which the first is to be listed, and
    // film.cn has an empty first one, which has to be passed over for the second.
    return guideOf("<channel id=\"news.cn\"><display-name>新闻频道</display-name><display-name>News</display-name></channel>\n"
                   "<channel id=\"sport.cn\"><display-name>体育频道</display-name></channel>\n"
                   "<channel id=\"film.cn\"><display-name></display-name><display-name>电影频道</display-name></channel>\n"
                   + programme("news.cn", "新闻节目", now) + programme("sport.cn", "体育节目", now)
                   + programme("film.cn", "电影节目", now));
}

// Runs a whole document through the reader in one piece. finish() comes before guide(), as the
// reader cannot know by itself that no more bytes follow. The wanted channels are those whose
// programmes the caller will look up.
std::shared_ptr<const channels::XmltvGuide> read(const QByteArray& bytes, std::vector<GuideChannel> wanted, qint64 now)
{
    channels::XmltvReader reader(std::move(wanted), channels::GuideWindow::around(now));
    reader.feed(bytes.constData(), size_t(bytes.size()));
    reader.finish();
    return reader.guide();
}

QStringList titlesOf(const channels::XmltvGuide& guide, const GuideChannel& channel)
{
    QStringList titles;
    for (const channels::Programme& p : guide.programmesOf(channel))
        titles << p.title;
    return titles;
}

// Neither of the playlist's channels is in guide.xml by id or by name, so both fall to the DIYP
// server until a choice is made for them.
struct GuideServer : tvtest::LoopbackServer {
    GuideServer()
    {
        route("/tv.m3u", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("#EXTM3U url-tvg=\"guide.xml,/diyp/?ch={name}&date={date}\"\n"
                          "#EXTINF:-1 tvg-id=\"mine\",我的台\nhttp://s.example/mine.m3u8\n"
                          "#EXTINF:-1,本地台\nhttp://s.example/local.m3u8\n",
                          "audio/x-mpegurl");
        });
        route("/guide.xml", [](const httplib::Request&, httplib::Response& r) {
            // Built for each request, so a guide read again after a choice still has its
            // programmes on air.
            const QByteArray xml = threeChannels(QDateTime::currentSecsSinceEpoch());
            r.set_content(xml.constData(), size_t(xml.size()), "application/xml");
        });
        route("/diyp/", [](const httplib::Request& req, httplib::Response& r) {
            // The title repeats the name asked for, and its one programme fills almost the whole
            // day, so the tip tells under which name the channel was sent.
            const std::string ch = req.get_param_value("ch");
            r.set_content(R"({"date":")" + req.get_param_value("date") + R"(","epg_data":[{"start":"00:00","end":"23:59","title":")"
                              + ch + R"( 全天"}]})",
                          "application/json");
        });
        start();
    }
};

} // namespace

class TestGuideChoices : public QObject {
    Q_OBJECT
private slots:
    void lookupOrder_data();
    void lookupOrder();
    void guidesListTheirChannels();
    void listingIsBounded();
    void typingNarrowsTheListing_data();
    void typingNarrowsTheListing();
    void choicesKeptAcrossRuns();
    void chosenChannelsTipShowsItsProgrammes();
};

void TestGuideChoices::lookupOrder_data()
{
    QTest::addColumn<QString>("guideId");
    QTest::addColumn<QString>("tvgId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("titles");
    // Each guide channel has a single programme with its own title, so the title tells which
    // channel the lookup settled on.
    const QStringList news{"新闻节目"}, sport{"体育节目"}, film{"电影节目"};
    QTest::newRow("no choice: tvg-id") << "" << "news.cn" << "体育频道" << news;
    QTest::newRow("no choice: name") << "" << "" << "体育频道" << sport;
    // Both the choice and the tvg-id are in the guide here, so only their order decides: film.cn
    // wins over news.cn.
    QTest::newRow("chosen id before the tvg-id") << "film.cn" << "news.cn" << "" << film;
    QTest::newRow("chosen id before the name") << "film.cn" << "" << "体育频道" << film;
    // A choice the guide no longer has must not leave the channel empty: the lookup goes on to the
    // tvg-id, and in the next row to the name.
    QTest::newRow("chosen id gone: tvg-id") << "gone.cn" << "news.cn" << "体育频道" << news;
    QTest::newRow("chosen id gone: name") << "gone.cn" << "" << "体育频道" << sport;
    // Nothing matches at any step, and the result is an empty list.
    QTest::newRow("chosen id gone, nothing else") << "gone.cn" << "mine" << "我的台" << QStringList{};
}

void TestGuideChoices::lookupOrder()
{
    QFETCH(QString, guideId);
    QFETCH(QString, tvgId);
    QFETCH(QString, name);
    QFETCH(QStringList, titles);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    GuideChannel channel{tvgId, name};
    // The same channel serves as the wanted one while reading and as the key of the lookup
    // afterwards, so the choice has to be set before the read.
    channel.guideId = guideId;
    const auto guide = read(threeChannels(now), {channel}, now);
    QCOMPARE(titlesOf(*guide, channel), titles);
    // The same through a merge of two guides (the second empty) and through the kept bytes.
    channels::XmltvGuideMerge merge({channel});
    // The empty guide at 1 is added before the full one at 0, so the merge has to cope with guides
    // that arrive out of order, and with one that has nothing for the channel.
    merge.add(1, read(guideOf(""), {channel}, now));
    merge.add(0, guide);
    QCOMPARE(titlesOf(*merge.guide(), channel), titles);
    // The bytes have to carry enough for the same lookup, choice included; fromBytes gives an
    // optional, checked before it is used.
    const std::optional<channels::XmltvGuide> kept = channels::XmltvGuide::fromBytes(merge.guide()->toBytes());
    QVERIFY(kept);
    QCOMPARE(titlesOf(*kept, channel), titles);
}

void TestGuideChoices::guidesListTheirChannels()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Listed whether a playlist channel wants them or not; an id once, by its first display name.
    const auto first = read(threeChannels(now) + "", {{"news.cn", ""}}, now);
    // film.cn appears under its second display name because its first is empty. Only news.cn was
    // wanted, yet all three are listed, in document order.
    const std::vector<ListedGuideChannel> three{{"news.cn", "新闻频道"}, {"sport.cn", "体育频道"}, {"film.cn", "电影频道"}};
    QCOMPARE(first->listedChannels(), three);
    // sport.cn is also in the first guide under another name, kids.cn comes twice, and the last
    // channel has no id, so nothing could be chosen by it.
    const auto second = read(guideOf("<channel id=\"sport.cn\"><display-name>Sport</display-name></channel>\n"
                                     "<channel id=\"kids.cn\"><display-name>少儿频道</display-name></channel>\n"
                                     "<channel id=\"kids.cn\"><display-name>Kids</display-name></channel>\n"
                                     "<channel><display-name>no id</display-name></channel>\n"),
                             {{"news.cn", ""}}, now);
    QCOMPARE(second->listedChannels(), (std::vector<ListedGuideChannel>{{"sport.cn", "Sport"}, {"kids.cn", "少儿频道"}}));

    // A guide that gives no programme still adds its channels to the merge.
    channels::XmltvGuideMerge merge(std::vector<GuideChannel>{{"news.cn", ""}});
    merge.add(0, first);
    merge.add(1, second);
    // sport.cn is in both guides and stays once, under the first guide's name and not as "Sport".
    // Three channels and kids.cn make four.
    std::vector<ListedGuideChannel> all = three;
    all.push_back({"kids.cn", "少儿频道"});
    QCOMPARE(merge.guide()->listedChannels(), all);
    QCOMPARE(channels::XmltvGuide::fromBytes(merge.guide()->toBytes())->listedChannels(), all);
    // Adding a guide without programmes must not cost the channel those it has from the other.
    QCOMPARE(titlesOf(*merge.guide(), {"news.cn", ""}), QStringList{"新闻节目"});
}

void TestGuideChoices::listingIsBounded()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QByteArray body;
    // Ten more than the limit, so both the cut and which end of the guide it falls on can be seen.
    const size_t count = channels::maxListedGuideChannels + 10;
    for (size_t i = 0; i < count; ++i)
        body += "<channel id=\"c" + QByteArray::number(qulonglong(i)) + "\"><display-name>" + QByteArray(300, 'x')
            + "</display-name></channel>\n";
    // No channel is wanted: the listing is bounded on its own, whatever the playlist holds.
    const auto guide = read(guideOf(body), {}, now);
    const std::vector<ListedGuideChannel> listed = guide->listedChannels();
    QCOMPARE(listed.size(), channels::maxListedGuideChannels);
    // The ids count from c0, so with the first ones kept the last is the limit less one, and the
    // ten at the end are dropped.
    QCOMPARE(listed.back().id, QStringLiteral("c%1").arg(channels::maxListedGuideChannels - 1));
    // The limit is in bytes while QString counts UTF-16 units. The two agree here because the name
    // is all ASCII, and the check needs a limit of no more than the 300 letters given.
    QCOMPARE(size_t(listed.front().name.size()), channels::listedTextBytes);
}

void TestGuideChoices::typingNarrowsTheListing_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("ids");
    // An empty keyword filters nothing and keeps the guide's own order.
    QTest::newRow("nothing typed: all, in order") << "" << QStringList{"hunan", "cctv1", "xinwen", "cctv13"};
    // The first letters of the pinyin hu nan wei shi.
    QTest::newRow("initials") << "hnws" << QStringList{"hunan"};
    // Both ids begin with the keyword, and the two keep their order in the listing.
    QTest::newRow("a name's beginning before its inside") << "cctv1" << QStringList{"cctv1", "cctv13"};
    // The keyword is the whole id of one channel, and the pinyin of 新闻 within the name of the
    // other.
    QTest::newRow("by id, and by pinyin inside a name") << "xinwen" << QStringList{"xinwen", "cctv13"};
    // Typed in traditional characters, found under the simplified name 湖南卫视.
    QTest::newRow("other script") << "湖南衛視" << QStringList{"hunan"};
    QTest::newRow("no match") << "zzz" << QStringList{};
}

void TestGuideChoices::typingNarrowsTheListing()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, ids);
    const std::vector<ListedGuideChannel> listed{
        {"hunan", "湖南卫视"}, {"cctv1", "CCTV-1 综合"}, {"xinwen", "新闻"}, {"cctv13", "CCTV-13 新闻"}};
    QStringList found;
    // matching gives positions in the listing, not channels, so they are turned back into ids
    // through the same vector.
    for (const int at : channels::ListedChannelSearch(listed).matching(keyword))
        found << listed[size_t(at)].id;
    QCOMPARE(found, ids);
}

void TestGuideChoices::choicesKeptAcrossRuns()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("guide-choices.json"));
    {
        // The inner block ends this store before the next one opens the file. Choices are written
        // behind, so they have to be on disk by the time the store is gone.
        channels::store::GuideChoiceStore store(file);
        QVERIFY(store.choose(QStringLiteral("a"), QStringLiteral("我的台"), channels::store::GuideChoice{"film.cn", "电影频道"}));
        QVERIFY(store.choose(QStringLiteral("a"), QStringLiteral("本地台"), channels::store::GuideChoice{"news.cn", "新闻频道"}));
        // The same channel name as under "a" but with another choice: the two must neither
        // overwrite each other here nor be mixed up when read back.
        QVERIFY(store.choose(QStringLiteral("b"), QStringLiteral("我的台"), channels::store::GuideChoice{"sport.cn", "体育频道"}));
        // No value takes the choice away. Of the two made under "a" one is left, in memory now and
        // in the file later.
        QVERIFY(store.choose(QStringLiteral("a"), QStringLiteral("本地台"), std::nullopt));
        // In memory at once, before the write behind has gone out.
        QCOMPARE(store.of(QStringLiteral("a")).size(), 1);
    }
    const channels::store::GuideChoiceStore next(file);
    QCOMPARE(next.of(QStringLiteral("a")),
             (channels::store::GuideChoices{{QStringLiteral("我的台"), {"film.cn", "电影频道"}}}));
    QCOMPARE(next.of(QStringLiteral("b")).value(QStringLiteral("我的台")).id, QStringLiteral("sport.cn"));
    // A source for which nothing was chosen gives an empty set, not an error.
    QVERIFY(next.of(QStringLiteral("c")).isEmpty());
}

void TestGuideChoices::chosenChannelsTipShowsItsProgrammes()
{
    GuideServer server;
    tvtest::ChannelRig rig(QStringLiteral("http://127.0.0.1:9/"));
    rig.app.playlistSource = server.base() + QStringLiteral("tv.m3u");
    QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);
    QVERIFY(rig.load([&] { rig.service->startListLoad(); }, 20000));
    QVERIFY(guideRead.wait(10000));
    // Gives an empty string when no tip comes in ten seconds, so a contains() check on it then
    // fails.
    const auto tipOf = [&](const QString& name) {
        QSignalSpy tips(rig.service.get(), &channels::ChannelService::guideTipShown);
        rig.service->showGuideTip(rig.app.channelList.findItemByName(name), 10, 10);
        return tips.wait(10000) ? tips.last().first().toString() : QString();
    };
    // Unmatched, the channels go to the DIYP server by their own names.
    QVERIFY(tipOf(QStringLiteral("我的台")).contains(QStringLiteral("我的台 全天")));
    // The listing holds the XMLTV guide's three channels although neither playlist channel matches
    // one; without that there would be nothing to choose from.
    QCOMPARE(rig.service->listedGuideChannels().size(), size_t(3));

    const int32_t mine = rig.app.channelList.findItemByName(QStringLiteral("我的台"));
    // The choice is kept under the channel's name, even though this channel has a tvg-id, "mine".
    QCOMPARE(rig.service->guideChoiceKeyOf(mine), QStringLiteral("我的台"));
    rig.service->chooseGuideChannel(mine, channels::store::GuideChoice{"film.cn", "电影频道"});
    QVERIFY(rig.service->isGuideLoading());   // the guides are read again at once
    QVERIFY(guideRead.wait(10000));
    const QString tip = tipOf(QStringLiteral("我的台"));
    QVERIFY2(tip.contains(QStringLiteral("电影节目")), qPrintable(tip));
    // One request for the first load and one for the reading that followed the choice: the choice
    // takes effect through a new download of the guide.
    QCOMPARE(server.requests("/guide.xml"), 2);

    // A choice the XMLTV guides do not know goes to the DIYP server by its display name.
    const int32_t local = rig.app.channelList.findItemByName(QStringLiteral("本地台"));
    // gone.cn is not in guide.xml, so the id leads nowhere and 远方台 is sent as ch in place of the
    // channel's own name.
    rig.service->chooseGuideChannel(local, channels::store::GuideChoice{"gone.cn", "远方台"});
    QVERIFY(guideRead.wait(10000));
    QVERIFY(tipOf(QStringLiteral("本地台")).contains(QStringLiteral("远方台 全天")));

    // Cleared, the channel is found as before.
    rig.service->chooseGuideChannel(mine, std::nullopt);
    // Clearing a choice also reads the guides again, and the tip is asked for only after that
    // reading has ended.
    QVERIFY(guideRead.wait(10000));
    // Its tvg-id "mine" is still unknown to the XMLTV guide, so the channel is back at the DIYP
    // server under its own name.
    QVERIFY(tipOf(QStringLiteral("我的台")).contains(QStringLiteral("我的台 全天")));
}

QTEST_MAIN(TestGuideChoices)
#include "test_guide_choices.moc"
