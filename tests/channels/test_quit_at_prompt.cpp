// Quitting while the retry prompt is open and guide downloads run: the program is told to end
// (a termination signal, as at logout) while the real modal box waits for the user. The box
// gives way, the answer is the cautious No, and the program ends promptly with nothing left
// running. A process of its own: only one event loop of a process may end.

#include "support/LoopbackServer.h"
#include "support/Waiting.h"
#include "support/WebEngineMain.h"

#include "app/startup/Application.h"
#include "app/window/MainWindow.h"
#include "channels/ServiceTexts.h"
#include "grouplist/ControlTable_p.h"
#include "platform/windows/MessageBox.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QtTest>

#include <csignal>

using tvtest::whenReady;

namespace {

// The program's own end: cancelling the downloads, closing the window and its two web views.
constexpr qint64 programBoundMs = 5000;
constexpr int guideDownloads = 3;

} // namespace

class TestQuitAtPrompt : public QObject {
    Q_OBJECT
private slots:
    void programEndsWhileTheRetryPromptIsOpen();
};

void TestQuitAtPrompt::programEndsWhileTheRetryPromptIsOpen()
{
    tvtest::LoopbackServer server;
    server.route("/empty/tv/qqlb.html", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
    server.silent("/empty/ext/q_tv.jsp");
    server.start();

    platform::setMessageAnswerer({});   // the real box
    app::Application application({.serviceBase = server.base("empty"), .guideBase = server.base("empty")});
    QElapsedTimer sinceSignal;
    QString prompt;
    int guideRequests = 0;
    const int code = application.run([&](app::MainWindow& window, channels::ChannelService& service,
                                         channels::AppState&) {
        // Once the window has set the services' addresses (when it is first shown).
        whenReady(&window, [&] { return window.isVisible(); }, [&] {
            for (int i = 0; i < guideDownloads; ++i)
                service.showGuideFor(QStringLiteral("c%1").arg(i), QStringLiteral("频道%1").arg(i));
        });
        // The list has no group: the prompt opens and waits, while the guides wait for theirs.
        whenReady(&window, [&] {
            return qobject_cast<QMessageBox*>(QApplication::activeModalWidget())
                && server.requests("/empty/ext/q_tv.jsp") == guideDownloads;
        }, [&] {
            prompt = static_cast<QMessageBox*>(QApplication::activeModalWidget())->text();
            guideRequests = server.requests("/empty/ext/q_tv.jsp");
            sinceSignal.start();
            std::raise(SIGTERM);
        });
    });
    qInfo("the program ended %lld ms after the signal", sinceSignal.elapsed());
    QCOMPARE(code, 0);
    QCOMPARE(prompt, channels::texts::retryQuestion(platform::FetchFailure::Empty, false, false).text);
    QCOMPARE(guideRequests, guideDownloads);
    QVERIFY2(sinceSignal.elapsed() < programBoundMs, qPrintable(QString::number(sinceSignal.elapsed())));
    QVERIFY(application.hasShutDown());
    QVERIFY(grouplist::controlCount() == 0);
}

TV_WEB_TEST_MAIN(TestQuitAtPrompt)

#include "test_quit_at_prompt.moc"
