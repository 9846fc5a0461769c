// Quitting while downloads run: the channel service cancels its list download and every
// programme guide download and joins their workers within a bound, whatever the server does
// and wherever the workers are (waiting for an answer, looking up a name, filling the list);
// nothing runs against the controls, the list or the service afterwards. The whole program
// ends as promptly when its close button is pressed during downloads.

#include "support/ChannelRig.h"
#include "support/LoopbackServer.h"
#include "support/Waiting.h"

#include "app/AppTestSupport.h"
#include "app/startup/Application.h"
#include "app/window/MainWindow.h"
#include "grouplist/ControlTable_p.h"
#include "platform/windows/PictureButton.h"

#include <QElapsedTimer>
#include <QtTest>

#include <dlfcn.h>
#include <netdb.h>

#include <string_view>

using namespace std::chrono_literals;
using channels::ChannelService;
using tvtest::whenReady;
namespace texts = channels::texts;

namespace {

// A cancelled download is noticed within 50 ms; joining a handful of workers adds little. The
// rest is slack for a slow or sanitised build.
constexpr qint64 serviceBoundMs = 1000;
// The program's own end adds closing the window and its two web views.
constexpr qint64 programBoundMs = 5000;
constexpr int guideDownloads = 4;

// Names under this domain take a long time to look up, as they do with an unreachable name
// server. Every other name is looked up as usual.
constexpr std::string_view slowDomain = ".slow-lookup.test";
constexpr auto slowLookup = 5s;
std::atomic<int> slowLookupsStarted{0};

} // namespace

// Stands in for the C library's name lookup (the executable's definition comes first for every
// library of the process, libcurl's resolver thread included).
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res)
{
    if (node && std::string_view(node).ends_with(slowDomain)) {
        ++slowLookupsStarted;
        std::this_thread::sleep_for(slowLookup);
        return EAI_AGAIN;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, res);
}

namespace {

QByteArray longList(int groups, int channelsPerGroup)
{
    QString text;
    for (int g = 0; g < groups; ++g) {
        text += QStringLiteral("组%1★★★首页\r\n").arg(g);
        for (int c = 0; c < channelsPerGroup; ++c)
            text += QStringLiteral("频道%1-%2★tv/p.html★c%1x%2★直播\r\n").arg(g).arg(c);
    }
    return tvtest::gbk(text);
}

} // namespace

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { server_.release(); }
    void serviceStopsEveryDownload_data();
    void serviceStopsEveryDownload();
    void serviceStopsDuringANameLookup();
    void serviceStopsWhileTheListIsFilled();
    // Last: once the program's event loop has ended, workers of this process can no longer
    // reach the UI thread.
    void programEndsPromptlyDuringDownloads();

private:
    tvtest::LoopbackServer server_;
};

void TestShutdown::initTestCase()
{
    server_.silent("/silent/tv/qqlb.html");
    server_.silent("/silent/ext/q_tv.jsp");
    const QByteArray list = longList(500, 200);
    server_.route("/long/tv/qqlb.html", [list](const httplib::Request&, httplib::Response& res) {
        // Not a text type: the server would spend seconds compressing it before the first byte.
        res.set_content(list.constData(), size_t(list.size()), "application/octet-stream");
    });
    server_.start();
}

void TestShutdown::serviceStopsEveryDownload_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("shutdown()") << false;
    QTest::newRow("the service is destroyed") << true;
}

void TestShutdown::serviceStopsEveryDownload()
{
    QFETCH(bool, destroy);
    // The stall limit is far away: only the shutdown can end these downloads.
    auto rig = std::make_unique<tvtest::ChannelRig>(server_.base("silent"), tvtest::ChannelRig::Setup{.stall = 60s});
    QSignalSpy finished(rig->service.get(), &ChannelService::listLoadFinished);
    QSignalSpy shown(rig->service.get(), &ChannelService::guideTipShown);
    const int before = server_.requests();

    rig->service->startListLoad();
    for (int i = 0; i < guideDownloads; ++i)
        rig->service->showGuideFor(QStringLiteral("c%1").arg(i), QStringLiteral("频道%1").arg(i));
    QTRY_COMPARE(server_.requests() - before, 1 + guideDownloads);   // every worker waits for its answer

    QElapsedTimer timer;
    timer.start();
    if (destroy)
        rig->service.reset();
    else
        rig->service->shutdown();
    qInfo("the service stopped %d downloads in %lld ms", 1 + guideDownloads, timer.elapsed());
    QVERIFY2(timer.elapsed() < serviceBoundMs, qPrintable(QString::number(timer.elapsed())));

    // Nothing the workers would have done next happens now. They have all ended, so whatever
    // they left for the UI thread is queued already: delivering it shows whether any of it acts.
    tvtest::runPendingEvents();
    QVERIFY(!rig->host->isEnabled());
    QCOMPARE(rig->status->text(), texts::loadingList);
    if (!destroy) {
        QCOMPARE(finished.size(), 0);
        QCOMPARE(shown.size(), 0);
        QVERIFY(rig->tip->html().isEmpty());
    }
    rig.reset();
    tvtest::runPendingEvents();   // events still queued for the controls find them gone
}

void TestShutdown::serviceStopsDuringANameLookup()
{
    tvtest::ChannelRig rig(QStringLiteral("http://tv%1").arg(QLatin1String(slowDomain.data(), slowDomain.size()))
                               + QStringLiteral("/"),
                           {.stall = 60s});
    const int before = slowLookupsStarted;
    rig.service->startListLoad();
    rig.service->showGuideFor(QStringLiteral("c1"), QStringLiteral("频道"));
    QTRY_COMPARE(slowLookupsStarted - before, 2);

    QElapsedTimer timer;
    timer.start();
    rig.service->shutdown();
    qInfo("the service stopped two downloads in their name lookup in %lld ms", timer.elapsed());
    QVERIFY2(timer.elapsed() < serviceBoundMs, qPrintable(QString::number(timer.elapsed())));
}

void TestShutdown::serviceStopsWhileTheListIsFilled()
{
    tvtest::ChannelRig rig(server_.base("long"));
    rig.service->startListLoad();
    // The worker hands the list over in short batches; stop it between two of them.
    QTRY_VERIFY_WITH_TIMEOUT(rig.rowCount() > 0, 20000);
    QVERIFY(rig.service->isLoading());

    QElapsedTimer timer;
    timer.start();
    rig.service->shutdown();
    qInfo("the service stopped filling the list in %lld ms", timer.elapsed());
    QVERIFY2(timer.elapsed() < serviceBoundMs, qPrintable(QString::number(timer.elapsed())));

    const QString document = rig.app.channelList.document()->toString();
    const int rows = rig.rowCount();
    QVERIFY(rows < 500);
    // The worker has ended: a batch it had handed over is queued already, and is delivered here.
    tvtest::runPendingEvents();
    QCOMPARE(rig.rowCount(), rows);
    QCOMPARE(rig.app.channelList.document()->toString(), document);
    QVERIFY(!rig.host->isEnabled());
}

void TestShutdown::programEndsPromptlyDuringDownloads()
{
    const std::string list = "/silent/tv/qqlb.html", guide = "/silent/ext/q_tv.jsp";
    const int listBefore = server_.requests(list), guideBefore = server_.requests(guide);
    app::Application application({.serviceBase = server_.base("silent"), .guideBase = server_.base("silent")});
    QElapsedTimer sinceClose;
    bool loadingAtClose = false;
    const int code = application.run([&](app::MainWindow& window, ChannelService& service, channels::AppState&) {
        // The start-up load waits for its answer; then the guides of a few channels are asked.
        whenReady(&window, [&] { return server_.requests(list) - listBefore == 1; }, [&] {
            for (int i = 0; i < guideDownloads; ++i)
                service.showGuideFor(QStringLiteral("c%1").arg(i), QStringLiteral("频道%1").arg(i));
            whenReady(&window, [&] { return server_.requests(guide) - guideBefore == guideDownloads; }, [&] {
                loadingAtClose = service.isLoading();
                sinceClose.start();
                window.标题栏按钮_关闭->click();
            });
        });
    });
    qInfo("the program ended %lld ms after its close button was pressed", sinceClose.elapsed());
    QCOMPARE(code, 0);
    QVERIFY(loadingAtClose);
    QVERIFY2(sinceClose.elapsed() < programBoundMs, qPrintable(QString::number(sinceClose.elapsed())));
    QVERIFY(application.hasShutDown());
    QVERIFY(grouplist::controlCount() == 0);
}

TV_APP_TEST_MAIN(TestShutdown)
#include "test_shutdown.moc"
