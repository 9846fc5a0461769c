// The playlist's guide reader on its own: what it reads and when it reads again, a read stopped
// or shut down while its server says nothing, and the kept guide answering meanwhile.
#include "channels/guides/PlaylistGuideReader.h"
#include "channels/playlist/PlaylistRead.h"
#include "channels/store/GuideCache.h"
#include "support/LoopbackServer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using channels::PlaylistGuideReader;

namespace {

QString xmltvTime(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(" +0000");
}

// One programme on air for news.cn.
QByteArray guideOnAir()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv><channel id=\"news.cn\"/>"
                          "<programme start=\"%1\" stop=\"%2\" channel=\"news.cn\">"
                          "<title>午间新闻</title></programme></tv>\n")
        .arg(xmltvTime(now.addSecs(-600)), xmltvTime(now.addSecs(600)))
        .toUtf8();
}

std::shared_ptr<const channels::Playlist> playlistOf(const QByteArray& text)
{
    return std::make_shared<const channels::Playlist>(channels::readPlaylist(text));
}

const QByteArray newsPlaylist = "#EXTM3U\n#EXTINF:-1 tvg-id=\"news.cn\",新闻\nhttp://s.example/news.m3u8\n";

int programmesOfNews(const PlaylistGuideReader& reader)
{
    const auto& guide = reader.guide();
    return guide ? int(guide->programmesOf(QStringLiteral("news.cn"), QStringLiteral("新闻")).size()) : -1;
}

} // namespace

class TestPlaylistGuideReader : public QObject {
    Q_OBJECT
private slots:
    // A request for the guide and channels read already changes nothing; other channels are
    // read again.
    void readsOnceForTheSameGuideAndChannels()
    {
        tvtest::LoopbackServer server;
        const QByteArray guide = guideOnAir();
        server.route("/guide.xml", [guide](const httplib::Request&, httplib::Response& r) {
            r.set_content(guide.constData(), size_t(guide.size()), "text/xml");
        });
        server.start();
        PlaylistGuideReader reader;
        QSignalSpy finished(&reader, &PlaylistGuideReader::finished);
        QSignalSpy progress(&reader, &PlaylistGuideReader::progress);
        PlaylistGuideReader::Request request{playlistOf(newsPlaylist), {}, server.base() + QStringLiteral("guide.xml")};
        reader.read(request);
        QVERIFY(reader.isReading());
        QVERIFY(finished.wait(10000));
        QVERIFY(!reader.isReading());
        QCOMPARE(programmesOfNews(reader), 1);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 1);
        QCOMPARE(progress.last().at(1).toInt(), 1);

        reader.read(request);
        QVERIFY(!reader.isReading());
        QCOMPARE(server.requests("/guide.xml"), 1);

        request.playlist = playlistOf(newsPlaylist + "#EXTINF:-1,体育\nhttp://s.example/sport.m3u8\n");
        reader.read(request);
        QVERIFY(finished.wait(10000));
        QCOMPARE(server.requests("/guide.xml"), 2);
    }

    // Stopping lets the read go without waiting for its silent server, and nothing of it is told
    // after; the shutdown waits for the worker, which the cancel lets go at once.
    void stopAndShutdownWaitForNoServer()
    {
        tvtest::LoopbackServer server;
        server.silent("/guide.xml");
        server.start();
        PlaylistGuideReader reader;
        QSignalSpy finished(&reader, &PlaylistGuideReader::finished);
        QSignalSpy stopped(&reader, &PlaylistGuideReader::stopped);
        const PlaylistGuideReader::Request request{playlistOf(newsPlaylist), {},
                                                   server.base() + QStringLiteral("guide.xml")};
        reader.read(request);
        QTRY_COMPARE(server.requests("/guide.xml"), 1);
        reader.stop();
        QCOMPARE(stopped.size(), 1);
        QVERIFY(!reader.isReading());
        QVERIFY(!reader.guide());

        reader.read(request);   // queued behind the cancelled one, which lets go at once
        QTRY_COMPARE(server.requests("/guide.xml"), 2);
        QElapsedTimer took;
        took.start();
        reader.shutdown();
        QVERIFY(took.elapsed() < 2000);
        QCoreApplication::processEvents();
        QVERIFY(finished.isEmpty());
        reader.read(request);
        QVERIFY(!reader.isReading());
        QCOMPARE(server.requests("/guide.xml"), 2);
    }

    // The guide kept from the last run answers while the server is asked again.
    void keptGuideAnswersWhileTheSourceIsRead()
    {
        QTemporaryDir folder;
        auto cache = std::make_shared<const channels::store::GuideCache>(folder.path());
        tvtest::LoopbackServer server;
        server.silent("/guide.xml");
        server.start();
        const QString source = server.base() + QStringLiteral("guide.xml");
        QTemporaryDir files;
        QFile file(files.filePath(QStringLiteral("guide.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(guideOnAir());
        file.close();

        PlaylistGuideReader first;
        QSignalSpy firstRead(&first, &PlaylistGuideReader::finished);
        first.read({playlistOf(newsPlaylist), {}, file.fileName(), {}, cache});
        QVERIFY(firstRead.wait(10000));
        // What a file gave is kept under its own name: copy it to the server's address.
        const std::optional<channels::store::CachedGuide> kept = cache->load(file.fileName());
        QVERIFY(kept);
        QVERIFY(cache->store(source, *kept));

        PlaylistGuideReader reader;
        QSignalSpy shown(&reader, &PlaylistGuideReader::keptGuideShown);
        reader.read({playlistOf(newsPlaylist), {}, source, {}, cache});
        QVERIFY(shown.wait(10000));
        QVERIFY(reader.isReading());
        QCOMPARE(programmesOfNews(reader), 1);
        server.release();
    }
};

QTEST_MAIN(TestPlaylistGuideReader)
#include "test_playlist_guide_reader.moc"
