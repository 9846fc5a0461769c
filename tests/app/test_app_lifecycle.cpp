// The process's life: start-up, the loop, and a shutdown that runs once and in order, however
// the loop is ended (the close button, even during a download; a termination signal).
#include "AppTestSupport.h"

#include "support/LoopbackServer.h"
#include "support/Waiting.h"

#include "app/startup/Application.h"
#include "app/window/MainWindow.h"
#include "grouplist/ControlTable_p.h"
#include "grouplist/Flashing.h"
#include "platform/windows/PictureButton.h"

#include <QElapsedTimer>

#include <csignal>

using app::Application;
using app::MainWindow;
using tvtest::whenReady;

class TestAppLifecycle : public QObject {
    Q_OBJECT
private slots:
    // First: once an event loop has ended, workers can no longer reach the UI thread in this
    // process, so no later run would start a download.
    void closeDuringADownloadStillEndsTheProgram();
    void closeButtonEndsTheProgramAndShutsDownOnce();
    void terminationSignalShutsDownInOrder();
};

void TestAppLifecycle::closeButtonEndsTheProgramAndShutsDownOnce()
{
    Application application({.serviceBase = apptest::unreachableBase, .guideBase = apptest::unreachableBase});
    bool listExistedAtClose = false;
    const int code = application.run([&](MainWindow& window, channels::ChannelService&,
                                         channels::AppState& state) {
        QVERIFY(grouplist::controlCount() == 0);
        whenReady(&window, [&window] { return window.isVisible(); }, [&] {
            listExistedAtClose = state.channelList.listWindow() != nullptr;
            window.标题栏按钮_关闭->click();
        });
    });
    QCOMPARE(code, 0);
    QVERIFY(listExistedAtClose);
    QVERIFY(application.hasShutDown());
    QVERIFY(!application.window());
    QVERIFY(!application.state());
    QVERIFY(grouplist::controlCount() == 0);
    QVERIFY(grouplist::flashList().empty());
    application.runShutdown();   // a second call finds nothing left to do
}

void TestAppLifecycle::closeDuringADownloadStillEndsTheProgram()
{
    // A channel service whose list download does not answer until the test ends.
    tvtest::LoopbackServer service;
    service.silent("/tv/qqlb.html");
    service.start();
    Application application({.serviceBase = service.base(), .guideBase = service.base()});
    bool loadingAtClose = false;
    QElapsedTimer sinceClose;
    const int code = application.run([&](MainWindow& window, channels::ChannelService& channels,
                                         channels::AppState&) {
        whenReady(&window, [&] { return service.requests() > 0; }, [&] {
            loadingAtClose = channels.isLoading();
            sinceClose.start();
            window.标题栏按钮_关闭->click();
        });
    });
    QCOMPARE(code, 0);
    QVERIFY(loadingAtClose);
    // The download is cancelled, not waited out: the service holds its answer for a minute.
    QVERIFY2(sinceClose.elapsed() < 20000, qPrintable(QString::number(sinceClose.elapsed())));
    QVERIFY(application.hasShutDown());
    QVERIFY(grouplist::controlCount() == 0);
}

void TestAppLifecycle::terminationSignalShutsDownInOrder()
{
    Application application({.serviceBase = apptest::unreachableBase, .guideBase = apptest::unreachableBase});
    const int code = application.run([&](MainWindow& window, channels::ChannelService&,
                                         channels::AppState&) {
        whenReady(&window, [&window] { return window.isVisible(); }, [] { std::raise(SIGTERM); });
    });
    QCOMPARE(code, 0);
    QVERIFY(application.hasShutDown());
    QVERIFY(grouplist::controlCount() == 0);
}

TV_APP_TEST_MAIN(TestAppLifecycle)
#include "test_app_lifecycle.moc"
