// A playlist's list kept from the last read: shown at once while the source is read again and
// replaced by what it gives (open groups and selection kept), standing in, with when it was read,
// when the source cannot be read, and written anew after each good read.

#include "support/ChannelRig.h"
#include "support/LoopbackServer.h"
#include "support/MessageAnswerer.h"

#include "channels/ServiceTexts.h"
#include "channels/store/ChannelSource.h"
#include "channels/store/GuideCache.h"
#include "channels/store/ListCache.h"
#include "platform/windows/ListBox.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace texts = channels::texts;
using channels::store::CachedList;
using channels::store::ListCache;

namespace {

// An upper bound rather than a delay: a wait ends as soon as its signal arrives, so only a failing
// run spends the full time.
constexpr int loadTimeoutMs = 20000;

// The first two channels of both lists are the same, so the channel names on screen tell which
// list is shown: two channels mean the kept one, three with 电影频道 the fresh one.
const QByteArray lastWeeks = QByteArrayLiteral(
    "#EXTM3U\n"
    "#EXTINF:-1 tvg-id=\"news\" group-title=\"新闻\",新闻频道\nhttp://s.example/news.m3u8\n"
    "#EXTINF:-1 tvg-id=\"sport\" group-title=\"体育\",体育频道\nhttp://s.example/sport.m3u8\n");
const QByteArray todays = QByteArrayLiteral(
    "#EXTM3U\n"
    "#EXTINF:-1 tvg-id=\"news\" group-title=\"新闻\",新闻频道\nhttp://s.example/news.m3u8\n"
    "#EXTINF:-1 tvg-id=\"sport\" group-title=\"体育\",体育频道\nhttp://s.example/sport.m3u8\n"
    "#EXTINF:-1 tvg-id=\"film\" group-title=\"电影\",电影频道\nhttp://s.example/film.m3u8\n");

// One fixed time of reading for what the tests put in the cache, so that the status line can be
// compared with the exact text made from it.
const QDateTime readBefore(QDate(2026, 12, 1), QTime(20, 15));

} // namespace

// The tests build their own rig and cache, so they share nothing but the temporary folder. Where a
// server is used, its handler can hold the answer, which keeps a load open while the test looks at
// what is on screen.
class TestOfflineStart : public QObject {
    Q_OBJECT

    struct Rig : tvtest::ChannelRig {
        // The base rig gets a loopback address that is not the list's source; the list is read
        // from playlistSource. Source and cache are both set here because they must be in place
        // before startListLoad is called.
        Rig(const QString& source, std::shared_ptr<ListCache> kept)
            : ChannelRig(QStringLiteral("http://127.0.0.1:9/")), cache(std::move(kept))
        {
            app.playlistSource = source;
            service->setListCache(cache);
        }
        // Shared with the service, so a test can read back what a load has stored.
        std::shared_ptr<ListCache> cache;
    };

    // Returns a cache with one list in it, or an empty one when bytes is empty. The list is stored
    // under the normalised address, the key under which it is looked up later, and with readBefore
    // as its time of reading.
    std::shared_ptr<ListCache> cacheHolding(const QString& source, const QByteArray& bytes)
    {
        // A folder of each test's own: what one test's loads kept is not another's.
        const QString folder = QStringLiteral("lists-%1-%2").arg(QLatin1String(QTest::currentTestFunction()),
                                                                 QLatin1String(QTest::currentDataTag()));
        // The row "404" of unreadableSourceLeavesTheKeptList gets the folder
        // lists-unreadableSourceLeavesTheKeptList-404; a test without data rows has an empty tag
        // and its name ends in the dash. Two calls within one test or row get the same folder.
        auto cache = std::make_shared<ListCache>(dir_.filePath(folder));
        if (!bytes.isEmpty())
            cache->store(channels::store::normalisedPlaylistAddress(source), {bytes, readBefore, {}, {}});
        return cache;
    }

    // Holds the cache folders and the playlist file written below, and deletes them when the test
    // object goes.
    QTemporaryDir dir_;

private slots:
    void keptListShowsAtOnceAndIsReplacedKeepingTheView()
    {
        tvtest::LoopbackServer server;
        // Atomic because the handler reads it on a server thread while the test changes it on its
        // own.
        std::atomic<bool> hold{true};
        server.route("/tv.m3u", [&](const httplib::Request&, httplib::Response& r) {
            if (hold)
                server.hold();
            r.set_content(todays.constData(), size_t(todays.size()), "audio/x-mpegurl");
        });
        server.start();
        const QString source = server.base() + QStringLiteral("tv.m3u");
        Rig rig(source, cacheHolding(source, lastWeeks));
        // Both spies are made before the load starts, so neither signal can be missed.
        QSignalSpy early(rig.service.get(), &channels::ChannelService::listShownEarly);
        QSignalSpy finished(rig.service.get(), &channels::ChannelService::listLoadFinished);

        rig.service->startListLoad();
        QVERIFY(early.wait(loadTimeoutMs));
        // Last time's list, usable while the source answers nothing yet.
        QCOMPARE(rig.channelNames(), (QStringList{"新闻/新闻频道", "体育/体育频道"}));
        QCOMPARE(rig.status->text(), texts::updatingList(readBefore));
        QVERIFY(rig.controlsEnabled());
        // With the source still held, the load cannot have ended, so the channels checked above
        // can only be the kept ones.
        QVERIFY(finished.isEmpty());
        // The person opens a group and picks a channel meanwhile.
        const grouplist::ItemHandle sport = rig.app.channelList.findItemByName(QStringLiteral("体育频道"));
        // The item's information is needed for its group's handle: the group has to be opened for
        // the row count at the end to show that open groups survive.
        grouplist::ItemInfo item;
        QVERIFY(rig.app.channelList.getItemInfo(sport, item));
        rig.app.channelList.expandGroup(item.groupHandle);
        rig.app.channelList.selectItem(sport);

        // The flag is cleared before the release. The other way round, a request arriving in
        // between would be held with no release to follow.
        hold = false;
        server.release();
        QVERIFY(finished.wait(loadTimeoutMs));
        QCOMPARE(rig.channelNames(), (QStringList{"新闻/新闻频道", "体育/体育频道", "电影/电影频道"}));
        QCOMPARE(rig.status->text(), texts::listLoaded);
        grouplist::ItemInfo selected;
        QVERIFY(rig.app.channelList.getSelectedItemInfo(selected));
        // Compared by name and not by the handle found earlier, since the list has been replaced
        // in the meantime.
        QCOMPARE(selected.name, QStringLiteral("体育频道"));
        QCOMPARE(rig.rowCount(), 3 + 1);   // three groups, one of them open
        // What was read is kept for the next start.
        const std::optional<CachedList> kept = rig.cache->load(source);
        QVERIFY(kept);
        // The cache keeps the playlist as the server sent it, byte for byte, and not the list made
        // from it.
        QCOMPARE(kept->bytes, todays);
        QVERIFY(kept->readAt > readBefore);
    }

    // The channel played last, resumed from the kept list while the source is read, keeps the
    // status line when the load ends, whether the source gave a list or not.
    void aChannelResumedDuringTheLoadKeepsTheLine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("the source reads") << QStringLiteral("tv.m3u");
        QTest::newRow("the source is gone") << QStringLiteral("missing.m3u");
    }
    void aChannelResumedDuringTheLoadKeepsTheLine()
    {
        QFETCH(QString, path);
        tvtest::LoopbackServer server;
        // Both routes hold without a flag, so the load cannot end before the release below,
        // whichever way it is going to end.
        server.route("/tv.m3u", [&](const httplib::Request&, httplib::Response& r) {
            server.hold();
            r.set_content(todays.constData(), size_t(todays.size()), "audio/x-mpegurl");
        });
        server.route("/missing.m3u", [&](const httplib::Request&, httplib::Response& r) {
            server.hold();
            r.status = 404;
        });
        server.start();
        const QString source = server.base() + path;
        Rig rig(source, cacheHolding(source, lastWeeks));
        QSignalSpy early(rig.service.get(), &channels::ChannelService::listShownEarly);
        QSignalSpy finished(rig.service.get(), &channels::ChannelService::listLoadFinished);

        rig.service->startListLoad();
        QVERIFY(early.wait(loadTimeoutMs));
        // Played between the early list and the release, so the channel is certain to start while
        // the load is still running.
        rig.service->playChannel(rig.app.channelList.findItemByName(QStringLiteral("体育频道")), 0, 0);
        server.release();
        QVERIFY(finished.wait(loadTimeoutMs));
        // The same text is expected for both rows: neither the notice of a loaded list nor the
        // reason for a failed one may replace the channel's line.
        QCOMPARE(rig.status->text(), texts::playingPrefix + QStringLiteral("体育频道"));
    }

    void unreadableSourceLeavesTheKeptList_data()
    {
        // A path with a slash in it is a complete source; one without is a name on the test's
        // server.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("why");
        QTest::newRow("404") << QStringLiteral("missing.m3u") << QStringLiteral("找不到播放列表");
        QTest::newRow("a page, no playlist") << QStringLiteral("page.m3u") << QStringLiteral("读到的不是播放列表");
        QTest::newRow("server gone") << QStringLiteral("http://127.0.0.1:9/tv.m3u") << QStringLiteral("无法连接服务器");
        QTest::newRow("file gone") << QStringLiteral("/nonexistent/dir/tv.m3u") << QStringLiteral("找不到播放列表");
    }
    void unreadableSourceLeavesTheKeptList()
    {
        QFETCH(QString, path);
        QFETCH(QString, why);
        tvtest::LoopbackServer server;
        server.route("/page.m3u", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html>moved</html>", "text/html");
        });
        server.start();
        // The row "404" becomes the server's base followed by missing.m3u, for which no route is
        // set, while "/nonexistent/dir/tv.m3u" is used as it stands.
        const QString source = path.contains(u'/') ? path : server.base() + path;
        Rig rig(source, cacheHolding(source, lastWeeks));
        tvtest::Answerer answerer;

        // At start, and again from the list button with the kept list on screen: no prompt, the
        // channels stay, and the status line says why and from when they are.
        for (int load = 0; load < 2; ++load) {
            QVERIFY(rig.load([&] { rig.service->startListLoad(); }, loadTimeoutMs));
            // The answerer would have recorded a prompt, so an empty list shows that the kept
            // channels took its place.
            QVERIFY(answerer.asked.isEmpty());
            QCOMPARE(rig.channelNames(), (QStringList{"新闻/新闻频道", "体育/体育频道"}));
            QVERIFY(rig.service->lastLoadHadGroups());
            QVERIFY(rig.controlsEnabled());
            QVERIFY(!rig.service->isLoading());
            QVERIFY2(rig.status->text().contains(why), qPrintable(rig.status->text()));
            // Still the old time after the second round: a failed read must not make the kept list
            // look newer than it is.
            QVERIFY(rig.status->text().contains(texts::listReadAt(readBefore)));
        }
        // Nothing was written over what was kept.
        QCOMPARE(rig.cache->load(channels::store::normalisedPlaylistAddress(source))->bytes, lastWeeks);
    }

    // The guide as built is kept: the next load's tips answer from it while the guide is asked
    // again, conditionally, and a 304 keeps it.
    void keptGuideAnswersAtOnceAndA304KeepsIt()
    {
        // Taken once, so that the end of the first programme and the start of the second are the
        // same moment.
        const QDateTime now = QDateTime::currentDateTime();
        // Gives the time that many minutes from now in the guide's format, in UTC to match the
        // +0000 at its end. With now at 12:00 UTC, at(30) ends in 123000 +0000.
        auto at = [&](int minutes) {
            return now.addSecs(minutes * 60).toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(" +0000");
        };
        // The first programme runs from 30 minutes ago to 30 minutes ahead and the second follows
        // it for an hour, so a test run of normal length sees the first on air and the second
        // next.
        const QByteArray guide = QStringLiteral("<tv><channel id=\"news\"/>"
                                                "<programme start=\"%1\" stop=\"%2\" channel=\"news\"><title>早间新闻</title></programme>"
                                                "<programme start=\"%2\" stop=\"%3\" channel=\"news\"><title>午间新闻</title></programme></tv>")
                                     .arg(at(-30), at(30), at(90))
                                     .toUtf8();
        tvtest::LoopbackServer server;
        std::atomic<bool> hold{false};
        QList<QByteArray> asked;   // the If-None-Match of each request
        std::mutex askedMutex;
        server.route("/guide.xml", [&](const httplib::Request& request, httplib::Response& r) {
            {
                // The inner block gives the mutex back before the handler may be held; otherwise a
                // waiting request would keep it locked.
                std::lock_guard lock(askedMutex);
                asked << QByteArray::fromStdString(request.get_header_value("If-None-Match"));
            }
            if (hold)
                server.hold();
            // The quotes are part of an ETag's value and have to come back with it. The 304
            // carries no guide, so whatever is shown after it must come from what was kept.
            if (request.get_header_value("If-None-Match") == "\"v1\"") {
                r.status = 304;
                return;
            }
            r.set_header("ETag", "\"v1\"");
            r.set_content(guide.constData(), size_t(guide.size()), "application/xml");
        });
        server.start();
        const QByteArray playlist = "#EXTM3U url-tvg=\"" + server.base().toUtf8()
                                    + "guide.xml\"\n#EXTINF:-1 tvg-id=\"news\",新闻频道\nhttp://s.example/news.m3u8\n";
        QFile file(dir_.filePath(QStringLiteral("guided.m3u")));
        // The file has to be written completely and closed before a load reads it.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(playlist) == playlist.size());
        file.close();
        auto guides = std::make_shared<channels::store::GuideCache>(dir_.filePath(QStringLiteral("guides")));
        // Returns the tip's text, or an empty string when none comes within five seconds, which
        // then fails the caller's check for a title.
        auto tipOf = [](Rig& rig) {
            QSignalSpy tips(rig.service.get(), &channels::ChannelService::guideTipShown);
            rig.service->showGuideTip(rig.app.channelList.findItemByName(QStringLiteral("新闻频道")), 10, 10);
            return tips.wait(5000) ? tips.last().first().toString() : QString();
        };

        {
            // This rig is gone at the end of the block, so the second one cannot answer from the
            // first one's memory; the guide reaches it through the shared guide cache.
            Rig first(file.fileName(), cacheHolding(QString(), {}));
            first.service->setGuideCache(guides);
            // The guide's end has a signal of its own, apart from the list's. The spy is made
            // before the load because the guide may be finished by the time load returns.
            QSignalSpy guideRead(first.service.get(), &channels::ChannelService::guideLoadFinished);
            QVERIFY(first.load([&] { first.service->startListLoad(); }, loadTimeoutMs));
            QVERIFY(guideRead.wait(loadTimeoutMs));
            QVERIFY(tipOf(first).contains(QStringLiteral("早间新闻")));
        }

        // Set before the second rig loads, so its guide request is held from the start.
        hold = true;
        Rig second(file.fileName(), cacheHolding(QString(), {}));
        second.service->setGuideCache(guides);
        QSignalSpy guideRead(second.service.get(), &channels::ChannelService::guideLoadFinished);
        QVERIFY(second.load([&] { second.service->startListLoad(); }, loadTimeoutMs));
        // The server holds its answer: the tip comes from the kept guide.
        QTRY_VERIFY(server.requests("/guide.xml") == 2);
        QVERIFY(tipOf(second).contains(QStringLiteral("午间新闻")));
        hold = false;
        server.release();
        QVERIFY(guideRead.wait(loadTimeoutMs));
        // The answer had no body, so a programme in the tip shows that the 304 did not empty the
        // guide.
        QVERIFY(tipOf(second).contains(QStringLiteral("早间新闻")));
        std::lock_guard lock(askedMutex);
        // The first request had no kept guide to name and sent no tag; the second sent the tag of
        // the first answer. A third request would fail this too.
        QCOMPARE(asked, (QList<QByteArray>{QByteArray(), QByteArray("\"v1\"")}));
    }

    // The counterpart of the row "file gone": the same unreadable source, but with an empty cache
    // there is nothing to stand in, so the person is asked once and the list stays empty.
    void withoutAKeptListTheFailureIsAsked()
    {
        Rig rig(QStringLiteral("/nonexistent/dir/tv.m3u"), cacheHolding(QString(), {}));
        tvtest::Answerer answerer;
        QVERIFY(rig.load([&] { rig.service->startListLoad(); }, loadTimeoutMs));
        QCOMPARE(answerer.asked.size(), 1);
        QCOMPARE(answerer.asked.first().title, QStringLiteral("找不到播放列表！"));
        QCOMPARE(rig.rowCount(), 0);
    }
};

QTEST_MAIN(TestOfflineStart)
#include "test_offline_start.moc"
