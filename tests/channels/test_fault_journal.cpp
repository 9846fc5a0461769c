// What reaches the journal by default: a fault that ends a download or a guide is written once,
// as a warning, with what it was and why; a download the person called off (a new load, the
// end of the program) is no fault and writes no warning. The messages are taken as Qt hands
// them to its handler, so a category switched off by default never shows here.

#include "support/ChannelRig.h"
#include "support/LoopbackServer.h"
#include "support/MessageAnswerer.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

namespace {

constexpr int loadTimeoutMs = 20000;

// Every message of the program's own categories, from any thread, while it lives.
class Journal {
public:
    struct Line {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    Journal()
    {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            const QByteArray category(context.category ? context.category : "");
            if (!category.startsWith("tv."))
                return;
            QMutexLocker lock(&mutex());
            lines().push_back({type, category, text});
        });
    }
    ~Journal() { qInstallMessageHandler(previous_); }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    QList<Line> taken() const
    {
        QMutexLocker lock(&mutex());
        return lines();
    }
    QStringList warnings() const
    {
        QStringList out;
        for (const Line& line : taken())
            if (line.type != QtDebugMsg && line.type != QtInfoMsg)
                out << QString::fromLatin1(line.category) + QStringLiteral(": ") + line.text;
        return out;
    }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QList<Line>& lines()
    {
        static QList<Line> l;
        return l;
    }
    QtMessageHandler previous_ = nullptr;
};

void serve(tvtest::LoopbackServer& server, const std::string& path, const QByteArray& body, const char* type)
{
    server.route(path, [body, type](const httplib::Request&, httplib::Response& r) {
        r.set_content(body.constData(), size_t(body.size()), type);
    });
}

const QByteArray playlistWithGuide = QByteArrayLiteral(
    "#EXTM3U url-tvg=\"guide.xml\"\n"
    "#EXTINF:-1 tvg-id=\"news.cn\" group-title=\"新闻\",新闻频道\n"
    "http://streams.example/news.m3u8\n");

} // namespace

class TestFaultJournal : public QObject {
    Q_OBJECT

private slots:
    void aFailedListIsWarnedOnce_data()
    {
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("service list 404") << false << "tv/qqlb.html" << "HTTP status 404";
        QTest::newRow("playlist 404") << true << "missing.m3u" << "HTTP status 404";
    }
    void aFailedListIsWarnedOnce()
    {
        QFETCH(bool, playlist);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        tvtest::LoopbackServer server;   // knows no route: every answer is a 404
        server.start();
        tvtest::Answerer answerer;       // No to the retry prompt
        tvtest::ChannelRig rig(server.base());
        if (playlist)
            rig.app.playlistSource = server.base() + path;

        Journal journal;
        QVERIFY(rig.load([&] { rig.service->startListLoad(); }, loadTimeoutMs));
        rig.service->shutdown();

        const QStringList warnings = journal.warnings();
        QVERIFY2(warnings.size() == 1, qPrintable(warnings.join(u'\n')));
        QVERIFY2(warnings[0].contains(path) && warnings[0].contains(reason), qPrintable(warnings[0]));
        // Debug is off by default: the download's own trace stays out of the journal.
        for (const Journal::Line& line : journal.taken())
            QVERIFY2(line.type != QtDebugMsg, qPrintable(line.text));
    }

    // A playlist's XMLTV guide that fails passes the download, the reader, the guide loader and
    // the service; the journal hears of it once.
    void aFailedGuideIsWarnedOnce_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("guide");
        QTest::addColumn<QString>("reason");
        QTest::newRow("404") << false << QByteArray() << "HTTP status 404";
        QTest::newRow("broken XML") << true
                                    << QByteArray("<?xml version=\"1.0\"?>\n<tv><channel id=\"news.cn\"></tv>\n")
                                    << "XML error";
    }
    void aFailedGuideIsWarnedOnce()
    {
        QFETCH(bool, found);
        QFETCH(QByteArray, guide);
        QFETCH(QString, reason);
        tvtest::LoopbackServer server;
        serve(server, "/tv.m3u", playlistWithGuide, "audio/x-mpegurl");
        if (found)
            serve(server, "/guide.xml", guide, "application/xml");
        server.start();
        tvtest::ChannelRig rig(server.base());
        rig.app.playlistSource = server.base() + QStringLiteral("tv.m3u");

        Journal journal;
        QSignalSpy guideRead(rig.service.get(), &channels::ChannelService::guideLoadFinished);
        QVERIFY(rig.load([&] { rig.service->startListLoad(); }, loadTimeoutMs));
        QVERIFY(guideRead.wait(loadTimeoutMs));
        rig.service->shutdown();

        const QStringList warnings = journal.warnings();
        QVERIFY2(warnings.size() == 1, qPrintable(warnings.join(u'\n')));
        QVERIFY2(warnings[0].contains(QStringLiteral("guide.xml")) && warnings[0].contains(reason),
                 qPrintable(warnings[0]));
    }

    // Downloads still waiting for their answer when the person moves on: a guide replaced by a
    // new load, a list and a guide left by the shutdown.
    void aCancelIsNoWarning()
    {
        tvtest::LoopbackServer server;
        serve(server, "/tv.m3u", playlistWithGuide, "audio/x-mpegurl");
        server.silent("/guide.xml");
        server.silent("/slow.m3u");
        server.start();
        tvtest::ChannelRig rig(server.base());
        rig.app.playlistSource = server.base() + QStringLiteral("tv.m3u");

        Journal journal;
        QVERIFY(rig.load([&] { rig.service->startListLoad(); }, loadTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests("/guide.xml"), 1, loadTimeoutMs);
        QVERIFY(rig.load([&] { rig.service->startListLoad(); }, loadTimeoutMs));   // replaces the guide's read
        QTRY_COMPARE_WITH_TIMEOUT(server.requests("/guide.xml"), 2, loadTimeoutMs);
        rig.service->shutdown();                                                    // and ends the second

        tvtest::ChannelRig leaving(server.base());
        leaving.app.playlistSource = server.base() + QStringLiteral("slow.m3u");
        leaving.service->startListLoad();
        QTRY_COMPARE_WITH_TIMEOUT(server.requests("/slow.m3u"), 1, loadTimeoutMs);
        leaving.service->shutdown();

        const QStringList warnings = journal.warnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestFaultJournal)
#include "test_fault_journal.moc"
