// The channel service with a playlist as its channel source: loading it from an address or a
// file, its failures, the search that filters it without asking anyone, and the logos of the
// rows on screen.

#include "support/ChannelRig.h"
#include "support/LoopbackServer.h"
#include "support/MessageAnswerer.h"
#include "platform/text/GzipCompress.h"
#include "support/PictureBytes.h"

#include "channels/service/GuideParser.h"
#include "channels/PlaylistGuideTip.h"
#include "channels/store/GuideCache.h"
#include "channels/playlist/PlaylistLogos.h"
#include "channels/ServiceTexts.h"
#include "channels/store/ListCache.h"
#include "platform/windows/ListBox.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;
namespace texts = channels::texts;
using tvtest::Answerer;

namespace {

// Handed to the rig's load as its limit in milliseconds. It has to be longer than the service's
// own wait for a playlist, because the "never answers" row expects the service's timeout message
// to arrive within it.
constexpr int loadTimeoutMs = 20000;

// Two groups, one channel without a group, one with a relative address and its group in #EXTGRP.
const QByteArray smallPlaylist = QByteArrayLiteral(
    "#EXTM3U url-tvg=\"guide.xml.gz\"\r\n"
    "#EXTINF:-1 tvg-id=\"news.cn\" tvg-logo=\"logo/news.png\" group-title=\"新闻\",新闻频道\r\n"
    "live/news.m3u8\r\n"
    "#EXTINF:-1 tvg-id=\"sport.cn\" group-title=\"体育\",体育 HD\r\n"
    "http://streams.example/sport.m3u8\r\n"
    "#EXTINF:-1,Music Hd\r\n"
    "#EXTGRP:音乐\r\n"
    "https://streams.example/music.m3u8\r\n"
    "#EXTINF:-1 group-title=\"新闻\",新闻 HD\r\n"
    "http://streams.example/news-hd.m3u8\r\n"
    "#EXTINF:-1,无组频道\r\n"
    "http://streams.example/other.m3u8\r\n");

// Puts all channels into the one group 全部, so the open list has count + 1 rows. Each channel gets
// a logo address of its own: i = 7 gives logoBase + "7.png", the name 频道 7 and the stream 7.m3u8,
// which lets a test count logo requests as rows.
QByteArray manyChannels(int count, const QString& logoBase)
{
    QByteArray text = "#EXTM3U\n";
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("#EXTINF:-1 tvg-logo=\"%1%2.png\" group-title=\"全部\",频道 %2\nhttp://s.example/%2.m3u8\n")
                    .arg(logoBase)
                    .arg(i)
                    .toUtf8();
    return text;
}

// The path is a pattern, so one call can answer a whole family such as "/logo/.*". The body is
// taken by value and copied into the handler, which answers requests long after the caller's
// temporary is gone.
void serve(tvtest::LoopbackServer& server, const std::string& path, QByteArray body, const char* type = "audio/x-mpegurl")
{
    server.route(path, [body, type](const httplib::Request&, httplib::Response& r) {
        // The length is passed along because pictures hold zero bytes, where a plain C string
        // would end.
        r.set_content(body.constData(), size_t(body.size()), type);
    });
}

// Converts to UTC before formatting, so the fixed " +0000" is true in whatever time zone the test
// runs: 20:30 at +08:00 is written as 123000 +0000. Milliseconds are dropped.
QString xmltvTime(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(" +0000");
}

// Programmes around now: one on air, one after it, for a channel known by id and one known
// only by its display name; and a channel with nothing in the window.
// Sends the first half of body and holds the rest until the server is let go, so that a test can
// look at a guide half read.
void sendHalfThenHold(tvtest::LoopbackServer& server, httplib::Response& r, const QByteArray& body)
{
    // The full length is declared at the start, and httplib calls the provider again with a
    // growing offset until that many bytes are written. The body is captured by copy since it is
    // sent after this function has returned; the server is captured by reference and must outlive
    // the request.
    r.set_content_provider(size_t(body.size()), "application/gzip",
                           [&server, body](size_t offset, size_t, httplib::DataSink& sink) {
                               // Rounded down, with the odd byte left for the second call: of 1001
                               // bytes the first call sends 500 and the second, at offset 500,
                               // sends 501.
                               const size_t half = size_t(body.size()) / 2;
                               if (offset == 0) {
                                   sink.write(body.constData(), half);
                                   // Blocks the server's thread for this request, not the test's,
                                   // so the test can go on looking at the list until it calls
                                   // release().
                                   server.hold();   // half the guide, until the test has looked
                               } else {
                                   sink.write(body.constData() + offset, size_t(body.size()) - offset);
                               }
                               // True tells httplib to go on; false would break off the answer.
                               return true;
                           });
}

// Times are laid out relative to now, so the same programmes are on air at whatever hour the test
// runs. Against smallPlaylist, news.cn matches by its id, s1 by its second display name 体育 HD (the
// playlist's sport.cn is no id here), and "old" by the name Music Hd. 无组频道 is not in the guide at
// all.
QByteArray guideAroundNow(const QDateTime& now)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
                                 "<channel id=\"news.cn\"><display-name>新闻频道</display-name></channel>\n"
                                 "<channel id=\"s1\"><display-name>Sport One</display-name><display-name>体育 HD</display-name></channel>\n"
                                 "<channel id=\"old\"><display-name>Music Hd</display-name></channel>\n");
    // Offsets are minutes from now. The title is escaped so that the "&" in one of them leaves the
    // XML well formed.
    auto programme = [&](const char* channel, int fromMinutes, int toMinutes, const QString& title) {
        xml += QStringLiteral("<programme start=\"%1\" stop=\"%2\" channel=\"%3\"><title lang=\"zh\">%4</title></programme>\n")
                   .arg(xmltvTime(now.addSecs(fromMinutes * 60)), xmltvTime(now.addSecs(toMinutes * 60)),
                        QLatin1String(channel), title.toHtmlEscaped());
    };
    // The later programme is written before the one on air, so a tip that simply took programmes
    // in file order would show them the wrong way round.
    programme("news.cn", 30, 90, QStringLiteral("午间新闻"));
    programme("news.cn", -30, 30, QStringLiteral("早间新闻 & 天气"));
    programme("s1", -10, 50, QStringLiteral("足球"));
    programme("s1", 50, 120, QStringLiteral("篮球"));
    // Runs from 7200 to 7140 minutes ago, about five days back. The channel is found in the guide,
    // yet it has nothing to show for now.
    programme("old", -5 * 24 * 60, -5 * 24 * 60 + 60, QStringLiteral("很久以前"));
    xml += QStringLiteral("</tv>\n");
    return xml.toUtf8();
}

// A channel rig whose source is a playlist. The tests change settings such as guideSource or the
// caches after building it and before loadList(), since the load is what puts them to use.
struct PlaylistRig : tvtest::ChannelRig {
    explicit PlaylistRig(const QString& source) : ChannelRig(QStringLiteral("http://127.0.0.1:9/"))
    {
        app.playlistSource = source;
    }
    bool loadList() { return load([this] { service->startListLoad(); }, loadTimeoutMs); }
    // startSearch takes no keyword, so the box has to be filled before it is called.
    bool search(const QString& keyword)
    {
        searchBox->setText(keyword);
        return load([this] { service->startSearch(); }, loadTimeoutMs);
    }
    // Looks the channel up by name and copies out its fields. What getItemInfo answers is not
    // checked, so a name that is not in the list shows up in the caller's comparison of the
    // fields, not here.
    grouplist::ItemInfo item(const QString& name) const
    {
        grouplist::ItemInfo info;
        app.channelList.getItemInfo(app.channelList.findItemByName(name), info);
        return info;
    }
    // Reads the state from the list's XML document, where each child of the root is a group. A
    // group that is not there also gives false, so a check that a group is closed should stand
    // beside one that it exists.
    bool groupExpanded(const QString& name) const
    {
        const platform::XmlElement root = app.channelList.document()->root();
        for (int g = 0; g < root.childCount(); ++g)
            if (root.child(g).attributeText("分组名称") == name)
                return root.child(g).attributeNumber("已扩展") != 0;
        return false;
    }
    // The width of an item's avatar picture: 40 for the built-in one, 80 for a fetched logo.
    int avatarWidth(grouplist::ItemHandle item) const
    {
        // Searches every group for the item's handle, which the document keeps as a number
        // attribute. A handle that is in no group gives 0, which differs from both real widths.
        const platform::XmlElement root = app.channelList.document()->root();
        for (int g = 0; g < root.childCount(); ++g)
            for (int i = 0; i < root.child(g).childCount(); ++i)
                if (root.child(g).child(i).attributeNumber("项目句柄") == item)
                    return int(root.child(g).child(i).attributeNumber("头像宽度"));
        return 0;
    }
};

} // namespace

// The tests that load a list build their own rig, with their own server or files, so none of them
// leans on what another left behind or on the order they run in.
class TestPlaylistMode : public QObject {
    Q_OBJECT

private slots:
    // The playlist is served one folder down, at /lists/tv.m3u, to show that relative addresses
    // resolve against the playlist's folder and not the server's root.
    void playlistFillsTheList()
    {
        tvtest::LoopbackServer server;
        serve(server, "/lists/tv.m3u", smallPlaylist);
        server.start();
        // Collects the message prompts that come up. An empty asked list after a load means that
        // nothing interrupted the person.
        Answerer answerer;
        PlaylistRig rig(server.base() + QStringLiteral("lists/tv.m3u"));

        QVERIFY(rig.loadList());
        QVERIFY(answerer.asked.isEmpty());
        // Groups stand in the order they are first met and channels in file order within them. 新闻
        // HD is fourth in the file but joins 新闻频道 in the first group, and the channel without a
        // group lands in 未分组 at the end.
        QCOMPARE(rig.channelNames(), QStringList({QStringLiteral("新闻/新闻频道"), QStringLiteral("新闻/新闻 HD"),
                                                  QStringLiteral("体育/体育 HD"), QStringLiteral("音乐/Music Hd"),
                                                  QStringLiteral("未分组/无组频道")}));
        const grouplist::ItemInfo news = rig.item(QStringLiteral("新闻频道"));
        // The list's general fields carry the playlist's data: number holds the tvg-id, remark the
        // full stream address and signature the group.
        QCOMPARE(news.number, QStringLiteral("news.cn"));
        QCOMPARE(news.remark, server.base() + QStringLiteral("lists/live/news.m3u8"));
        QCOMPARE(news.signature, QStringLiteral("新闻"));
        QCOMPARE(rig.item(QStringLiteral("体育 HD")).remark, QStringLiteral("http://streams.example/sport.m3u8"));
        QCOMPARE(rig.status->text(), texts::listLoaded);
        QVERIFY(rig.controlsEnabled());
        // A whole playlist comes in with its groups closed; a search, by contrast, opens them.
        QVERIFY(!rig.groupExpanded(QStringLiteral("新闻")));
        QVERIFY(rig.service->lastLoadHadGroups());
    }

    // A playlist on this computer; its relative addresses resolve next to it.
    void playlistFromAFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("我的频道.m3u")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(smallPlaylist);
        // Closed before the load, so that the buffered text is on disk when the service opens the
        // file by name.
        file.close();
        Answerer answerer;
        PlaylistRig rig(file.fileName());

        QVERIFY(rig.loadList());
        QVERIFY(answerer.asked.isEmpty());
        QCOMPARE(rig.channelNames().size(), 5);
        // The relative live/news.m3u8 becomes a file URL in the playlist's own folder. Nothing has
        // to exist at that address, as loading the list does not open the streams.
        QCOMPARE(rig.item(QStringLiteral("新闻频道")).remark,
                 QUrl::fromLocalFile(dir.filePath(QStringLiteral("live/news.m3u8"))).toString());
    }

    // The line keeps why there is no list; a retry is offered only where it can help, and nothing
    // but a playlist is kept in the cache.
    void failedLoadSaysWhy_data()
    {
        // The path column has three forms: "@name" is a file in the test's temporary folder, a
        // leading slash is a path used as it stands, and anything else is asked of the server.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("prompt");   // the prompt's title; empty: none
        QTest::addColumn<QString>("status");
        const QString cannotFind = QStringLiteral("找不到播放列表！");
        QTest::newRow("not found") << QStringLiteral("missing.m3u") << cannotFind << cannotFind;
        QTest::newRow("empty answer") << QStringLiteral("empty.m3u") << QStringLiteral("播放列表中没有频道！")
                                      << QStringLiteral("播放列表中没有频道！");
        QTest::newRow("never answers") << QStringLiteral("hang.m3u") << QStringLiteral("播放列表读取超时！")
                                       << QStringLiteral("播放列表读取超时！");
        QTest::newRow("no such file") << QStringLiteral("/nonexistent/dir/tv.m3u") << cannotFind << cannotFind;
        // No prompt here, nor for the picture or the oversized file: reading the same thing again
        // would give the same answer. The status names the file without its address.
        QTest::newRow("a web page") << QStringLiteral("page.m3u") << QString() << texts::notPlaylist("page.m3u");
        QTest::newRow("a picture file") << QStringLiteral("@logo.png") << QString() << texts::notPlaylist("logo.png");
        // A sparse file: refused by its size before a byte of it is read.
        QTest::newRow("over the size cap") << QStringLiteral("@huge.m3u") << QString()
                                           << QStringLiteral("播放列表太大（129 MB），超过了 128 MB 的上限！");
    }
    void failedLoadSaysWhy()
    {
        QFETCH(QString, path);
        QFETCH(QString, prompt);
        QFETCH(QString, status);
        tvtest::LoopbackServer server;
        // Answers 200 with no body, which must read as a playlist without channels. missing.m3u
        // has no route at all and so takes the "cannot find" way.
        server.route("/empty.m3u", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
        serve(server, "/page.m3u", "<html><body>Not a playlist</body></html>", "text/html");
        server.silent("/hang.m3u");
        server.start();
        QTemporaryDir dir;
        QFile picture(dir.filePath(QStringLiteral("logo.png")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // The pixels come from a formula, so the file is the same on every run, and their variety
        // fills it with mixed binary bytes. For x = 1, y = 2 the colour is red 219, green 26, blue
        // 12.
        QImage noise(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 37 + y * 91) % 256, (x * y * 13) % 256, (x ^ y) * 4 % 256));
        picture.write(tvtest::pictureFile(noise, "PNG"));
        picture.close();
        QFile huge(dir.filePath(QStringLiteral("huge.m3u")));
        // 129 * 1024 * 1024 is 135266304 bytes, one MB over the cap of 128 MB named in the
        // expected message. Resizing sets the length without writing the contents.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(129LL * 1024 * 1024));
        huge.close();
        // "@logo.png" loses its mark and becomes a path in dir, "/nonexistent/dir/tv.m3u" stays as
        // it is, and "missing.m3u" is added to base(), which already ends in a slash.
        const QString source = path.startsWith(u'@') ? dir.filePath(path.mid(1))
                               : path.startsWith(u'/') ? path
                                                       : server.base() + path;
        Answerer answerer;
        PlaylistRig rig(source);
        QTemporaryDir cacheDir;
        // The cache gets a fresh, empty folder before the load, so that anything found there
        // afterwards was put there by this failure.
        rig.service->setListCache(std::make_shared<channels::store::ListCache>(cacheDir.path()));

        QVERIFY(rig.loadList());
        // Exactly one prompt where one is due: a failure must not ask twice, and the rows with an
        // empty prompt must not ask at all.
        QCOMPARE(answerer.asked.size(), prompt.isEmpty() ? 0 : 1);
        if (!prompt.isEmpty())
            QCOMPARE(answerer.asked.first().title, prompt);
        QCOMPARE(rig.status->text(), status);
        QCOMPARE(rig.rowCount(), 0);
        QVERIFY(!rig.service->lastLoadHadGroups());
        // A failed load has to hand the controls back, or the person could not try another source.
        QVERIFY(rig.controlsEnabled());
        // Checks the folder itself and not the cache's own answer, so a file written under any
        // name would be noticed.
        QVERIFY(QDir(cacheDir.path()).isEmpty());
        // Lets go of the request still held for hang.m3u before the rig and the server are torn
        // down.
        server.release();
    }

    // The search filters the playlist read last, asking no server; the list button brings the
    // whole playlist back.
    void searchFiltersThePlaylistHere()
    {
        tvtest::LoopbackServer server;
        serve(server, "/tv.m3u", smallPlaylist);
        server.start();
        Answerer answerer;
        PlaylistRig rig(server.base() + QStringLiteral("tv.m3u"));
        QVERIFY(rig.loadList());
        // Counted after the load, so the checks below measure what the searches add.
        const int requests = server.requests();

        // Lower case on purpose: "hd" has to find both "HD" and "Hd".
        QVERIFY(rig.search(QStringLiteral("hd")));
        QCOMPARE(rig.channelNames(), QStringList({QStringLiteral("新闻/新闻 HD"), QStringLiteral("体育/体育 HD"),
                                                  QStringLiteral("音乐/Music Hd")}));
        // A match inside a closed group would stay out of sight, so a search opens the groups it
        // shows.
        QVERIFY(rig.groupExpanded(QStringLiteral("体育")));
        QCOMPARE(rig.status->text(), texts::listLoaded);
        QCOMPARE(server.requests(), requests);

        // Nothing matched: said plainly (nothing timed out, no one was asked), and an emptied box
        // gives the whole playlist back without reading it again.
        QVERIFY(rig.search(QStringLiteral("没有这个")));
        QVERIFY(answerer.asked.isEmpty());
        QCOMPARE(rig.status->text(), texts::noMatch(QStringLiteral("没有这个")));
        QCOMPARE(rig.rowCount(), 0);
        // Emptying the box goes through filterAsTyped, not startSearch. It still redraws the list,
        // which is why it is wrapped in load: the rows have to be back before they are counted.
        QVERIFY(rig.load([&] {
            rig.searchBox->clear();
            rig.service->filterAsTyped(rig.searchBox->text());
        }));
        QCOMPARE(rig.channelNames().size(), 5);
        QCOMPARE(rig.status->text(), texts::listLoaded);
        QCOMPARE(server.requests(), requests);

        QVERIFY(rig.loadList());
        QCOMPARE(rig.channelNames().size(), 5);
        // The list button reads the playlist anew and returns the groups to their closed state,
        // where the search had left them open.
        QVERIFY(!rig.groupExpanded(QStringLiteral("体育")));
        QCOMPARE(server.requests(), requests + 1);
    }

    // The person's groups stand first after a load and after a rebuild (which reads nothing):
    // a kept channel still listed plays as the listed one, one that left shows unavailable, and a
    // search shows only matches.
    void pinnedGroupsStandFirst()
    {
        tvtest::LoopbackServer server;
        serve(server, "/tv.m3u", smallPlaylist);
        server.start();
        Answerer answerer;
        PlaylistRig rig(server.base() + QStringLiteral("tv.m3u"));
        using channels::store::ChannelRef;
        // The first entry is known by its tvg-id alone and carries an outdated name, so the listed
        // channel's name must win. The second has no id and matches nothing in the playlist, so
        // its own name, group and address are all there is to show.
        QList<ChannelRef> favourites{
            {channels::store::channelIdentity(QStringLiteral("news.cn"), {}, {}), QStringLiteral("旧名"), {}, {}},
            {channels::store::channelIdentity({}, QStringLiteral("已下架"), QStringLiteral("http://gone/x.m3u8")),
             QStringLiteral("已下架"), QStringLiteral("新闻"), QStringLiteral("http://gone/x.m3u8")}};
        // The provider captures the list by reference. Changing favourites below therefore shows
        // at the next rebuild or refresh, without setting the provider again.
        rig.service->setPinnedGroups([&favourites] {
            return QList<channels::PinnedGroup>{{channels::favouritesGroupName, favourites}};
        });
        QVERIFY(!rig.service->rebuildList());   // nothing read yet
        QVERIFY(rig.loadList());

        QCOMPARE(rig.channelNames().mid(0, 2),
                 QStringList({QStringLiteral("我的收藏/新闻频道"), QStringLiteral("我的收藏/已下架")}));
        // The first child of the root is the pinned group, ahead of the playlist's own. Its
        // attributes are read straight from the document because the same channel also has a row
        // in its own group.
        const platform::XmlElement pinned = rig.app.channelList.document()->root().child(0);
        QCOMPARE(pinned.child(0).attributeText("个性签名"), QStringLiteral("新闻"));   // where it comes from
        QCOMPARE(pinned.child(0).attributeText("备注信息"), server.base() + QStringLiteral("live/news.m3u8"));
        QCOMPARE(pinned.child(0).attributeNumber("是否在线"), 1.0);
        // A channel that left the playlist stays visible but is marked offline, with its kept
        // address intact.
        QCOMPARE(pinned.child(1).attributeNumber("是否在线"), 0.0);
        QCOMPARE(pinned.child(1).attributeText("备注信息"), QStringLiteral("http://gone/x.m3u8"));

        const int requests = server.requests();
        favourites.removeFirst();
        // The rebuild goes through load because its true result says that laying out has begun,
        // and the rows are checked after it has finished.
        QVERIFY(rig.load([&rig] { QVERIFY(rig.service->rebuildList()); }, loadTimeoutMs));
        QCOMPARE(rig.channelNames().first(), QStringLiteral("我的收藏/已下架"));
        // The playlist's five channels and the one favourite left.
        QCOMPARE(rig.channelNames().size(), 6);
        QCOMPARE(server.requests(), requests);

        // A group laid out again in place: only its rows change, the selection stays.
        const grouplist::ItemHandle sport = rig.app.channelList.findItemByName(QStringLiteral("体育 HD"));
        grouplist::ItemInfo sportInfo;
        QVERIFY(rig.app.channelList.getItemInfo(sport, sportInfo));
        rig.app.channelList.expandGroup(sportInfo.groupHandle);
        rig.app.channelList.selectItem(sport);
        // Added only after the handle of 体育 HD was taken, so sport is the row in the channel's own
        // group and not the pinned copy. The entry has nothing but an identity; the name shown
        // comes from the listed channel.
        favourites.prepend({channels::store::channelIdentity(QStringLiteral("sport.cn"), {}, {}), {}, {}, {}});
        QVERIFY(rig.service->refreshPinnedGroup(channels::favouritesGroupName));
        QCOMPARE(rig.channelNames().mid(0, 3), (QStringList{QStringLiteral("我的收藏/体育 HD"),
                                                          QStringLiteral("我的收藏/已下架"),
                                                          QStringLiteral("新闻/新闻频道")}));
        QCOMPARE(rig.channelNames().size(), 7);
        grouplist::ItemInfo selected;
        QVERIFY(rig.app.channelList.getSelectedItemInfo(selected));
        // The same handle proves that the rows outside the pinned group were left alone; a list
        // built anew could not promise that.
        QCOMPARE(selected.handle, sport);
        QVERIFY(!rig.service->refreshPinnedGroup(channels::recentGroupName));   // no such group here
        QCOMPARE(server.requests(), requests);

        QVERIFY(rig.search(QStringLiteral("hd")));
        QVERIFY(!rig.channelNames().join(u',').contains(QStringLiteral("我的收藏")));
        // Both calls must refuse while a search is shown, or the pinned group would appear among
        // the matches.
        QVERIFY(!rig.service->rebuildList());   // the search's result is not the list to lay out
        QVERIFY(!rig.service->refreshPinnedGroup(channels::favouritesGroupName));
    }

    // Of three hundred channels with logos, only the rows on screen fetch theirs, and a row
    // scrolled to later fetches its own.
    void logosComeForTheRowsOnScreen()
    {
        tvtest::LoopbackServer server;
        const QByteArray logo = tvtest::pictureFile(tvtest::oneColour(QSize(64, 32), Qt::red), "PNG");
        serve(server, "/logo/.*", logo, "image/png");
        serve(server, "/tv.m3u", manyChannels(300, server.base() + QStringLiteral("logo/")));
        server.start();
        PlaylistRig rig(server.base() + QStringLiteral("tv.m3u"));
        // The service owns the logo loader as a child object, and its logoShown signal is counted
        // here as logos arrive.
        QSignalSpy shown(rig.service->findChild<channels::PlaylistLogos*>(), &channels::PlaylistLogos::logoShown);
        // A fixed, small window keeps the number of visible rows far below three hundred. It is
        // shown and exposed before the load, since which rows are on screen decides what is
        // fetched.
        rig.window.resize(200, 520);
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QVERIFY(rig.loadList());
        rig.app.channelList.expandAllGroups();

        platform::ListBox* list = rig.app.channelList.listWindow();
        // Takes the row under the lowest visible pixel; its index plus one is the number of rows
        // on screen, a partly visible one included. With index 12 there are 13 rows, one of them
        // the group's, so 12 logos are due.
        const int onScreen = list->itemFromPoint(QPoint(0, list->client()->height() - 1)) + 1;
        // Guards the counts below: with hardly any rows, or with far too many, they would prove
        // nothing about fetching only what is seen.
        QVERIFY(onScreen > 3 && onScreen < 40);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), onScreen - 1, 10000);   // every row but the group's
        // Row 0 is the group, so row 1 is the first channel. Its avatar has grown from 40 to 80.
        QCOMPARE(rig.avatarWidth(rig.app.channelList.getRowHandle(1)), 80);
        QCOMPARE(server.requests("/logo/.*"), onScreen - 1);

        list->scrollToRow(list->count() - 1);
        const grouplist::ItemHandle last = rig.app.channelList.getRowHandle(list->count() - 1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.avatarWidth(last), 80, 10000);
        // Leaves room for two screens of logos and a little over: with 13 rows on screen, fewer
        // than 28 requests out of 300. Rows jumped over by the scroll must not have fetched
        // theirs.
        QVERIFY(server.requests("/logo/.*") < 2 * onScreen + 2);
    }

    // Logo servers that never answer hold nothing up: the list loads, searches and loads again
    // at once, a few downloads wait at a time, and shutting down does not wait for them.
    void silentLogoServerHoldsNothingUp()
    {
        tvtest::LoopbackServer server;
        server.silent("/logo/.*");
        serve(server, "/tv.m3u", manyChannels(50, server.base() + QStringLiteral("logo/")));
        server.start();
        Answerer answerer;
        PlaylistRig rig(server.base() + QStringLiteral("tv.m3u"));
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QVERIFY(rig.loadList());
        rig.app.channelList.expandAllGroups();
        // Requests stop at the loader's limit because none of the downloads ends; the other rows
        // stay in line.
        QTRY_COMPARE(server.requests("/logo/.*"), channels::PlaylistLogos::maxDownloads);

        QElapsedTimer took;
        took.start();
        // New rows come on screen while the download places are all taken, so the count checked
        // below must not have moved after the search and the second load.
        QVERIFY(rig.search(QStringLiteral("频道 1")));
        QVERIFY(rig.loadList());
        QVERIFY(took.elapsed() < 3000);
        QCOMPARE(server.requests("/logo/.*"), channels::PlaylistLogos::maxDownloads);

        took.restart();
        // Called with the downloads still unanswered; three seconds is the bound for giving them
        // up.
        rig.service->shutdown();
        QVERIFY(took.elapsed() < 3000);
        QVERIFY(answerer.asked.isEmpty());
    }

    // The playlist's guide (named by its header, gzip) is read after the list, its progress on
    // the status line; a tip says so until it is read, then shows the programmes on air and next.
    void tipsComeFromThePlaylistsGuide()
    {
        tvtest::LoopbackServer server;
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray guide = platform::gzipCompress(guideAroundNow(now));
        serve(server, "/tv.m3u", smallPlaylist);
        server.route("/guide.xml.gz", [&server, guide](const httplib::Request&, httplib::Response& r) {
            sendHalfThenHold(server, r, guide);
        });
        server.start();
        PlaylistRig rig(server.base() + QStringLiteral("tv.m3u"));
        QSignalSpy tips(rig.service.get(), &channels::ChannelService::guideTipShown);
        QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);

        QVERIFY(rig.loadList());
        // The list is finished first and the guide is read behind it, so the load above returns
        // while the guide is still on its way.
        QVERIFY(rig.service->isGuideLoading());
        QTRY_VERIFY(rig.status->text().startsWith(QStringLiteral("正在加载节目预告……")));
        // A percentage is possible because sendHalfThenHold declares the whole length before it
        // stops halfway.
        QVERIFY(rig.status->text().endsWith(u'%'));
        const grouplist::ItemHandle news = rig.app.channelList.findItemByName(QStringLiteral("新闻频道"));
        // The server holds the second half until release(), so this tip is sure to be asked for
        // while the guide is unfinished.
        rig.service->showGuideTip(news, 10, 10);
        QTRY_COMPARE(tips.size(), 1);
        QCOMPARE(tips.last().first().toString(), channels::guideTipHtml(QStringLiteral("新闻频道"), channels::guideLoadingBody));

        server.release();
        QVERIFY(guideRead.wait(10000));
        QCOMPARE(rig.status->text(), texts::listLoaded);
        // Tips arrive by signal, not as a return value: the lambda asks for one, lets the event
        // loop run until it comes and takes its HTML from the signal's first argument.
        auto tipOf = [&](const QString& name) {
            rig.service->showGuideTip(rig.app.channelList.findItemByName(name), 10, 10);
            tips.wait(5000);
            return tips.last().first().toString();
        };
        const QString hhmm = QStringLiteral("HH:mm");
        // Thirty minutes back for the programme on air and thirty ahead for the next, in that
        // order although the file has them reversed. The "&" is read from the XML as a plain
        // character and escaped again for the tip's HTML.
        QCOMPARE(tipOf(QStringLiteral("新闻频道")),
                 channels::guideTipHtml(QStringLiteral("新闻频道"),
                                        QStringLiteral("\r\n正在播放：\n") + now.addSecs(-30 * 60).toString(hhmm)
                                            + QStringLiteral(" 早间新闻 &amp; 天气\r\n\r\n即将播放：\n")
                                            + now.addSecs(30 * 60).toString(hhmm) + QStringLiteral(" 午间新闻")));
        QVERIFY(tipOf(QStringLiteral("体育 HD")).contains(QStringLiteral(" 足球\r\n\r\n即将播放：\n")));
        // Two different reasons end in the same text: Music Hd is in the guide but its programme
        // is days old, while 无组频道 has no entry at all.
        QVERIFY(tipOf(QStringLiteral("Music Hd")).contains(channels::noGuideBody));
        QVERIFY(tipOf(QStringLiteral("无组频道")).contains(channels::noGuideBody));

        // A search filters the list and keeps the guide; a new load reads it again.
        QVERIFY(rig.search(QStringLiteral("新闻")));
        QVERIFY(!rig.service->isGuideLoading());
        QVERIFY(tipOf(QStringLiteral("新闻频道")).contains(QStringLiteral("午间新闻")));
    }

    // A playlist naming three guides on two header lines: one holds the news, one the CCTV-1 that
    // the playlist writes its own way (and news that the first guide's overrides), one fails. The
    // status line counts the guides; a guide read answers while the others are still read; the
    // next start shows what each guide left in the cache while they are read again.
    void tipsComeFromEveryGuide()
    {
        tvtest::LoopbackServer server;
        const QDateTime now = QDateTime::currentDateTime();
        // Everything in this copy ended about a month ago, so whatever it has on air is what the
        // replacements below add.
        QString second = QString::fromUtf8(guideAroundNow(now.addDays(-30)));   // its news long over
        second.replace(QStringLiteral("<channel id=\"old\">"),
                       QStringLiteral("<channel id=\"c1\"><display-name>CCTV1</display-name></channel>\n<channel id=\"old\">"));
        // Both additions run from ten minutes ago to ten minutes ahead. 别台新闻 overlaps the first
        // guide's news on the same channel id, so it would show in the tip if the second guide
        // could override the first.
        second.replace(QStringLiteral("</tv>"), QStringLiteral("<programme start=\"%1\" stop=\"%2\" channel=\"c1\"><title>焦点访谈</title></programme>\n"
                                                              "<programme start=\"%1\" stop=\"%2\" channel=\"news.cn\"><title>别台新闻</title></programme>\n</tv>")
                                                   .arg(xmltvTime(now.addSecs(-600)), xmltvTime(now.addSecs(600))));
        const QByteArray secondGz = platform::gzipCompress(second.toUtf8());
        // Atomic because the handlers read it on the server's threads while the test's thread sets
        // it.
        std::atomic<bool> failing = false;
        serve(server, "/tv.m3u",
              "#EXTM3U url-tvg=\"first.xml, broken.xml\"\n#EXTM3U x-tvg-url=\"second.xml.gz,first.xml\"\n"
              "#EXTINF:-1 tvg-id=\"news.cn\",新闻频道\nhttp://streams.example/news.m3u8\n"
              "#EXTINF:-1,CCTV-1综合 (1080p)\nhttp://streams.example/cctv1.m3u8\n");
        const QByteArray first = guideAroundNow(now);
        server.route("/first.xml", [&failing, first](const httplib::Request&, httplib::Response& r) {
            if (failing)
                r.status = 500;
            else
                r.set_content(first.constData(), size_t(first.size()), "application/xml");
        });
        server.route("/second.xml.gz", [&server, &failing, secondGz](const httplib::Request&, httplib::Response& r) {
            // In the second run this guide fails at once and does not hold, so nothing there has
            // to be released.
            if (failing) {
                r.status = 500;
                return;
            }
            sendHalfThenHold(server, r, secondGz);
        });
        server.route("/broken.xml", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        server.start();
        QTemporaryDir cacheDir;
        auto cache = std::make_shared<channels::store::GuideCache>(cacheDir.path());
        const QString newsNow = QStringLiteral(" 早间新闻 &amp; 天气\r\n");
        const QString cctv1Now = QStringLiteral(" 焦点访谈\r\n");
        {
            // The first rig lives in a scope of its own, so the second one starts with nothing
            // from it but the shared cache.
            PlaylistRig rig(server.base() + QStringLiteral("tv.m3u"));
            rig.service->setGuideCache(cache);
            QSignalSpy tips(rig.service.get(), &channels::ChannelService::guideTipShown);
            QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);
            auto tipOf = [&](const QString& name) {
                rig.service->showGuideTip(rig.app.channelList.findItemByName(name), 10, 10);
                return tips.wait(5000) ? tips.last().first().toString() : QString();
            };
            QVERIFY(rig.loadList());
            // Four names on the header lines make three guides, as first.xml stands twice. The
            // line stays at 3/3 while the second guide is held halfway.
            QTRY_VERIFY(rig.status->text().startsWith(QStringLiteral("正在加载节目预告 3/3……")));
            QVERIFY2(tipOf(QStringLiteral("新闻频道")).contains(newsNow), qPrintable(tips.last().first().toString()));

            server.release();
            QVERIFY(guideRead.wait(10000));
            QCOMPARE(rig.status->text(), texts::listLoaded);
            // Asked again now that the second guide is complete: its 别台新闻 must not have replaced
            // the first guide's news.
            QVERIFY2(tipOf(QStringLiteral("新闻频道")).contains(newsNow), qPrintable(tips.last().first().toString()));
            QVERIFY2(tipOf(QStringLiteral("CCTV-1综合 (1080p)")).contains(cctv1Now), qPrintable(tips.last().first().toString()));
            // A guide that answers 404 is asked once and does not keep the others from finishing.
            QCOMPARE(server.requests("/broken.xml"), 1);
            QCOMPARE(server.requests("/first.xml"), 1);   // named twice, read once
        }

        // From here no guide can be read from the server, so any programme shown must come from
        // the cache.
        failing = true;
        PlaylistRig rig(server.base() + QStringLiteral("tv.m3u"));
        rig.service->setGuideCache(cache);
        QSignalSpy tips(rig.service.get(), &channels::ChannelService::guideTipShown);
        QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);
        QVERIFY(rig.loadList());
        // The guide load reports its end even when all of its sources have failed.
        QVERIFY(guideRead.wait(10000));
        for (const auto& [name, now] : {std::pair{QStringLiteral("新闻频道"), newsNow},
                                        std::pair{QStringLiteral("CCTV-1综合 (1080p)"), cctv1Now}}) {
            rig.service->showGuideTip(rig.app.channelList.findItemByName(name), 10, 10);
            QVERIFY(tips.wait(5000));
            QVERIFY2(tips.last().first().toString().contains(now), qPrintable(tips.last().first().toString()));
        }
    }

    // Two hundred guides named, one of them real: read two at a time to the end, the one that has
    // the channel giving its tip.
    void twoHundredGuides()
    {
        tvtest::LoopbackServer server;
        QByteArray named;
        // Builds "g0.xml,g1.xml,…,g199.xml", with a comma before every name but the first.
        for (int i = 0; i < 200; ++i)
            named += (i ? "," : "") + QByteArray("g") + QByteArray::number(i) + ".xml";
        serve(server, "/tv.m3u", "#EXTM3U url-tvg=\"" + named + "\"\n#EXTINF:-1 tvg-id=\"news.cn\",新闻频道\nhttp://s.example/n.m3u8\n");
        const QByteArray guide = guideAroundNow(QDateTime::currentDateTime());
        server.route("/g[0-9]+\\.xml", [guide](const httplib::Request& request, httplib::Response& r) {
            // The one good guide lies well inside the list, so it is reached only if the failures
            // before it do not end the reading.
            if (request.path == "/g150.xml")
                r.set_content(guide.constData(), size_t(guide.size()), "application/xml");
            else
                r.status = 404;
        });
        server.start();
        PlaylistRig rig(server.base() + QStringLiteral("tv.m3u"));
        QSignalSpy tips(rig.service.get(), &channels::ChannelService::guideTipShown);
        QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);
        QVERIFY(rig.loadList());
        QVERIFY(guideRead.wait(30000));
        // Exactly one request per guide: no failure is retried, and reading goes on past g150 to
        // the last name.
        QCOMPARE(server.requests("/g[0-9]+\\.xml"), 200);
        rig.service->showGuideTip(rig.app.channelList.findItemByName(QStringLiteral("新闻频道")), 10, 10);
        QVERIFY(tips.wait(5000));
        QVERIFY(tips.last().first().toString().contains(QStringLiteral("早间新闻")));
    }

    // Two entries alike in name and stream, each known to the guide by a tvg-name of its own:
    // each row's tip is its own channel's, after a load and after a search alike.
    void tipOfEachRowIsItsOwnChannels()
    {
        QTemporaryDir dir;
        const QDateTime now = QDateTime::currentDateTime();
        QFile guide(dir.filePath(QStringLiteral("guide.xml")));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.write(guideAroundNow(now));
        guide.close();
        QFile playlist(dir.filePath(QStringLiteral("twins.m3u")));
        QVERIFY(playlist.open(QIODevice::WriteOnly));
        // The twins differ in group and tvg-name alone. Any lookup that went by name or stream
        // address would give both the same tip.
        playlist.write("#EXTM3U\n"
                       "#EXTINF:-1 tvg-name=\"Sport One\" group-title=\"甲\",同名台\nhttp://streams.example/same.m3u8\n"
                       "#EXTINF:-1 tvg-name=\"新闻频道\" group-title=\"乙\",同名台\nhttp://streams.example/same.m3u8\n");
        playlist.close();
        PlaylistRig rig(playlist.fileName());
        // This playlist names no guide, so the programmes come from the person's own source. It
        // has to be set before loadList().
        rig.app.guideSource = guide.fileName();
        QSignalSpy tips(rig.service.get(), &channels::ChannelService::guideTipShown);
        QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);

        // Goes by handle, since looking up 同名台 by name could not tell the two rows apart. Handles
        // are read from the document at each call, so the lambda also works after a search has
        // laid the list out again. A tip that does not come gives an empty list, which the size
        // check catches.
        auto tipsOfTheTwins = [&] {
            QStringList shown;
            const platform::XmlElement root = rig.app.channelList.document()->root();
            for (int g = 0; g < root.childCount(); ++g) {
                const auto item = grouplist::ItemHandle(root.child(g).child(0).attributeNumber("项目句柄"));
                rig.service->showGuideTip(item, 10, 10);
                if (!tips.wait(5000))
                    return QStringList{};
                shown << tips.last().first().toString();
            }
            return shown;
        };
        QVERIFY(rig.loadList());
        QVERIFY(guideRead.wait(10000));
        QStringList shown = tipsOfTheTwins();
        QCOMPARE(shown.size(), 2);
        // "Sport One" is a display name of s1, whose football is on air, and 新闻频道 is the name of
        // news.cn. Group 甲 comes first, so the football tip does too.
        QVERIFY2(shown[0].contains(QStringLiteral(" 足球\r\n")), qPrintable(shown[0]));
        QVERIFY2(shown[1].contains(QStringLiteral(" 早间新闻 &amp; 天气\r\n")), qPrintable(shown[1]));

        QVERIFY(rig.search(QStringLiteral("同名")));
        QCOMPARE(tipsOfTheTwins(), shown);
    }

    // The person's guide said to be an hour late: what it lists an hour on is on air now.
    void personsGuideHoursOff()
    {
        QTemporaryDir dir;
        const QDateTime now = QDateTime::currentDateTime();
        QFile guide(dir.filePath(QStringLiteral("guide.xml")));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.write(guideAroundNow(now));
        guide.close();
        QFile playlist(dir.filePath(QStringLiteral("news.m3u")));
        QVERIFY(playlist.open(QIODevice::WriteOnly));
        playlist.write("#EXTM3U\n#EXTINF:-1 tvg-id=\"news.cn\",新闻频道\nhttp://streams.example/news.m3u8\n");
        playlist.close();
        PlaylistRig rig(playlist.fileName());
        rig.app.guideSource = guide.fileName();
        // Moves the guide's times one hour back: 午间新闻, listed from 30 to 90 minutes ahead, now
        // runs from 30 minutes ago to 30 ahead. 早间新闻 moves to 90 to 30 minutes ago and is over.
        rig.app.guideShiftHours = -1;
        QSignalSpy tips(rig.service.get(), &channels::ChannelService::guideTipShown);
        QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);
        QVERIFY(rig.loadList());
        QVERIFY(guideRead.wait(10000));
        rig.service->showGuideTip(rig.app.channelList.findItemByName(QStringLiteral("新闻频道")), 10, 10);
        QVERIFY(tips.wait(5000));
        const QString expected = QStringLiteral("\r\n正在播放：\n") + now.addSecs(-30 * 60).toString(u"HH:mm")
                                 + QStringLiteral(" 午间新闻\r\n");
        QVERIFY2(tips.last().first().toString().contains(expected), qPrintable(tips.last().first().toString()));
    }

    // A guide server that never answers holds up neither a new load nor the shutdown.
    void silentGuideServerHoldsNothingUp()
    {
        tvtest::LoopbackServer server;
        serve(server, "/tv.m3u", smallPlaylist);
        server.silent("/guide.xml.gz");
        server.start();
        PlaylistRig rig(server.base() + QStringLiteral("tv.m3u"));
        QVERIFY(rig.loadList());
        // Waits until the request has really reached the silent server, so that the next load
        // meets a read in progress and not one yet to start.
        QTRY_COMPARE(server.requests("/guide.xml.gz"), 1);
        QVERIFY(rig.service->isGuideLoading());

        QElapsedTimer took;
        took.start();
        QVERIFY(rig.loadList());   // stops the read in hand and starts another after the list
        // The second request arrives although the first was never answered, which shows that the
        // old read gave up its place.
        QTRY_COMPARE(server.requests("/guide.xml.gz"), 2);
        rig.service->shutdown();
        QVERIFY(took.elapsed() < 3000);
        QVERIFY(!rig.service->isGuideLoading());
    }

    void logoPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        // Twice as wide as high, so that fitting it into a square leaves clear bands above and
        // below for the test to look at.
        const QImage wide = tvtest::oneColour(QSize(200, 100), Qt::blue);
        QTest::newRow("png") << tvtest::pictureFile(wide, "PNG") << true;
        QTest::newRow("jpeg") << tvtest::pictureFile(wide, "JPEG") << true;
        QTest::newRow("bmp") << tvtest::pictureFile(wide, "BMP") << true;
        QTest::newRow("ico") << tvtest::pictureFile(tvtest::oneColour(QSize(32, 16), Qt::blue), "ICO") << true;
        // The length is given because the bytes contain zeros; without it the array would end
        // after the seventh byte.
        QTest::newRow("gif") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13) << false;
        QTest::newRow("svg") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << false;
        QTest::newRow("html") << QByteArray("<html>404</html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // In a PNG the width and height stand at bytes 16 to 23, after the 8-byte signature and
        // the header chunk's length and name. Each is overwritten with 0x00010000, which is 65536;
        // at four bytes a pixel such a picture would need 16 GiB, so it has to be refused.
        QByteArray giant = tvtest::pictureFile(tvtest::oneColour(QSize(1, 1), Qt::blue), "PNG");
        giant.replace(16, 8, QByteArray::fromHex("00010000" "00010000"));   // claims 65536 x 65536
        QTest::newRow("claims to be giant") << giant << false;
    }
    // A logo is shown whole on a clear square, whatever its shape.
    void logoPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        const QImage logo = channels::logoPicture(bytes);
        QCOMPARE(!logo.isNull(), taken);
        // A refused picture comes back as a null image, which has no pixels to look at.
        if (!taken)
            return;
        QCOMPARE(logo.size(), QSize(80, 80));
        // The 200 x 100 picture fits the 80 x 80 square as 80 x 40, with 20 clear rows above and
        // below. Row 2 is therefore transparent and row 40 lies inside the picture.
        QCOMPARE(qAlpha(logo.pixel(40, 2)), 0);
        const QColor middle(logo.pixel(40, 40));   // JPEG comes back close, not exact
        QVERIFY2(middle.blue() > 240 && middle.red() < 16 && middle.green() < 16, qPrintable(middle.name()));
    }
};

// Provides main with the application object and event loop that the windows and signal waits need.
// The moc output is included after it because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_MAIN(TestPlaylistMode)
#include "test_playlist_mode.moc"
