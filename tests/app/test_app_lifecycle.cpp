// The process's life: start-up, the loop, and a shutdown that runs once and in order, however
// the loop is ended (the close button, even during a download; a termination signal).
#include "AppTestSupport.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "grouplist/ControlTable_p.h"
#include "grouplist/Flashing.h"
#include "platform/PictureButton.h"

#include <QElapsedTimer>
#include <QTimer>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

using app::Application;
using app::MainWindow;

namespace {

// Calls act once, as soon as ready() holds, polling on the UI thread.
void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> act)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, ready, act] {
        if (!ready())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start(20);
}

// A channel service whose list download does not answer until it is released.
class StallingService {
public:
    StallingService()
    {
        server_.Get("/tv/qqlb.html", [this](const httplib::Request&, httplib::Response& res) {
            requested_ = true;
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(60), [this] { return isReleased_; });
            res.set_content("", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~StallingService()
    {
        {
            std::lock_guard lock(mutex_);
            isReleased_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    bool requested() const { return requested_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
};

} // namespace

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
    Application application({apptest::unreachableBase, apptest::unreachableBase});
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
    StallingService service;
    Application application({service.base(), service.base()});
    bool loadingAtClose = false;
    QElapsedTimer sinceClose;
    const int code = application.run([&](MainWindow& window, channels::ChannelService& channels,
                                         channels::AppState&) {
        whenReady(&window, [&] { return service.requested(); }, [&] {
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
    Application application({apptest::unreachableBase, apptest::unreachableBase});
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
