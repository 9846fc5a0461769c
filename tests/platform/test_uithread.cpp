// Handing work to the UI thread from workers, the message box that rides on it, and the exit:
// a worker waiting for the UI thread must be let go when the application quits.
#include <platform/windows/MessageBox.h>
#include <platform/windows/UiThread.h>

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <future>
#include <thread>

using namespace platform;

namespace {

bool onUiThread()
{
    return QThread::currentThread() == qApp->thread();
}

// Runs body on a std::thread; the UI thread keeps its event loop going until it is done.
template <typename Body>
bool runWorker(Body body, int timeoutMs = 10000)
{
    std::packaged_task<void()> task(std::move(body));
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    QElapsedTimer clock;
    clock.start();
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (clock.elapsed() > timeoutMs) {
            worker.detach();
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    return true;
}

QMessageBox* visibleMessageBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class TestUiThread : public QObject {
    Q_OBJECT
private slots:
    void runsOnTheUiThreadAndWaits();
    void onTheUiThreadItRunsAtOnce();
    void postedCallsRunLaterInOrder();
    void closingAGateReleasesItsWorkers();
    void workerMessageIsAnsweredOnTheUiThread();
    void workersRunJobsAndTheirStepsInOrder();
    void cancellingAJobDropsItsQueuedSteps();
    void workersShutdownCancelsAndWaits();
    void realMessageBox_data();
    void realMessageBox();
    void quittingReleasesWaitingWorkers();   // last: the application is quit afterwards
};

void TestUiThread::runsOnTheUiThreadAndWaits()
{
    std::vector<int> order;
    bool ranOnUi = false;
    bool result = false;
    QVERIFY(runWorker([&] {
        result = runOnUiThread([&] {
            ranOnUi = onUiThread();
            order.push_back(1);
        });
        order.push_back(2);                  // only after the UI thread has run it
    }));
    QVERIFY(result);
    QVERIFY(ranOnUi);
    QCOMPARE(order, (std::vector<int>{1, 2}));
}

void TestUiThread::onTheUiThreadItRunsAtOnce()
{
    bool ran = false;
    QVERIFY(runOnUiThread([&] { ran = true; }));
    QVERIFY(ran);
}

void TestUiThread::postedCallsRunLaterInOrder()
{
    std::vector<int> order;
    QVERIFY(runWorker([&] {
        for (int i = 0; i < 3; ++i)
            postToUiThread([&order, i] {
                if (onUiThread())
                    order.push_back(i);
            });
    }));
    QTRY_COMPARE(order, (std::vector<int>{0, 1, 2}));

    bool ran = false;
    postToUiThread([&] { ran = true; });
    QVERIFY(!ran);                           // queued even on the UI thread
    QTRY_VERIFY(ran);
}

// An owner closes its own gate (the application goes on): the worker waiting on it is let go at
// once, the step it queued never runs, later steps are refused, and other gates are untouched.
void TestUiThread::closingAGateReleasesItsWorkers()
{
    UiGate gate;
    std::atomic<bool> queued{false};
    bool ran = false;
    bool result = true;
    std::thread worker([&] {
        queued = true;
        result = gate.run([&] { ran = true; });
    });
    // The UI thread takes no events until the gate is closed: the step stays queued. The pause
    // only gives the worker time to post it and wait (either way the outcome must be the same).
    while (!queued)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate.close();
    worker.join();
    QVERIFY(!result);
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    QVERIFY(gate.isClosed());
    QVERIFY(!gate.run([&] { ran = true; }));
    gate.post([&] { ran = true; });
    QCoreApplication::processEvents();
    QVERIFY(!ran);

    UiGate other;
    QVERIFY(runWorker([&] { result = other.run([&] { ran = true; }); }));
    QVERIFY(result && ran);
}

void TestUiThread::workerMessageIsAnsweredOnTheUiThread()
{
    std::vector<MessageRequest> asked;
    bool answeredOnUi = false;
    const MessageAnswerer before = setMessageAnswerer([&](const MessageRequest& r) {
        asked.push_back(r);
        answeredOnUi = onUiThread();
        return MessageAnswer::Yes;
    });
    QVERIFY(!before);
    const auto restore = qScopeGuard([] { setMessageAnswerer({}); });

    MessageAnswer answer = MessageAnswer::Ok;
    QVERIFY(runWorker([&] {
        answer = showMessage(nullptr, {.text = QStringLiteral("节目列表读取超时！是否重新载入？"),
                                       .title = QStringLiteral("节目列表读取超时！"),
                                       .buttons = MessageButtons::YesNo,
                                       .icon = MessageIcon::Question,
                                       .defaultAnswer = MessageAnswer::No});
    }));
    QCOMPARE(answer, MessageAnswer::Yes);
    QVERIFY(answeredOnUi);
    QCOMPARE(asked.size(), size_t(1));
    QCOMPARE(asked[0].title, QStringLiteral("节目列表读取超时！"));
    QCOMPARE(asked[0].defaultAnswer, MessageAnswer::No);

    const MessageAnswerer mine = setMessageAnswerer({});
    QVERIFY(mine);                           // hands back the one it replaces
}

void TestUiThread::workersRunJobsAndTheirStepsInOrder()
{
    Workers workers(1);
    std::vector<int> order;
    std::atomic<bool> offUiThread{true};
    for (int i = 0; i < 3; ++i)
        workers.start([&, i](const WorkerJob& job) {
            offUiThread = offUiThread && !onUiThread();
            job.post([&order, i] { order.push_back(i * 2); });
            job.post([&order, i] { order.push_back(i * 2 + 1); });
        });
    QTRY_COMPARE(order.size(), size_t(6));
    QCOMPARE(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    QVERIFY(offUiThread);
}

void TestUiThread::cancellingAJobDropsItsQueuedSteps()
{
    Workers workers(2);
    std::atomic<bool> posted{false};
    bool dropped = true, other = false;
    WorkerTask task = workers.start([&](const WorkerJob& job) {
        job.post([&] { dropped = false; });
        posted = true;
    });
    workers.start([&](const WorkerJob& job) { job.post([&] { other = true; }); });
    while (!posted)   // without taking events: the step stays queued
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    task.cancel();
    QTRY_VERIFY(other);
    QCoreApplication::processEvents();
    QVERIFY(dropped);
}

void TestUiThread::workersShutdownCancelsAndWaits()
{
    auto workers = std::make_unique<Workers>(1);
    std::atomic<bool> running{false}, sawCancel{false}, queuedRan{false};
    bool stepRan = false;
    workers->start([&](const WorkerJob& job) {
        running = true;
        while (!job.cancelled())   // a blocking call that watches the flag, as a download does
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawCancel = true;
        job.post([&] { stepRan = true; });
    });
    workers->start([&](const WorkerJob&) { queuedRan = true; });   // behind the first: never begins
    QTRY_VERIFY(running);
    QElapsedTimer clock;
    clock.start();
    workers->shutdown();
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(sawCancel);
    QVERIFY(!queuedRan);
    QVERIFY(workers->start([&](const WorkerJob&) { queuedRan = true; }).isEmpty());
    workers.reset();
    QCoreApplication::processEvents();
    QVERIFY(!stepRan);
    QVERIFY(!queuedRan);
}

void TestUiThread::realMessageBox_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("boxIcon");
    QTest::addColumn<int>("boxButtons");
    QTest::newRow("yes/no, No by default") << int(MessageButtons::YesNo) << int(MessageAnswer::No)
        << int(MessageIcon::Question) << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("yes/no, Yes by default") << int(MessageButtons::YesNo) << int(MessageAnswer::Yes)
        << int(MessageIcon::Warning) << int(QMessageBox::Warning) << int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("ok only, no icon") << int(MessageButtons::Ok) << int(MessageAnswer::Ok)
        << int(MessageIcon::None) << int(QMessageBox::NoIcon) << int(QMessageBox::Ok);
}

// No answerer: the real box comes up; pressing Enter takes its default button.
void TestUiThread::realMessageBox()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultAnswer);
    QFETCH(int, icon);
    QFETCH(int, boxIcon);
    QFETCH(int, boxButtons);
    const MessageRequest request{.text = QStringLiteral("<b>请输入</b>您要搜索的电视频道名称！"),
                                 .title = QStringLiteral("温馨提示"),
                                 .buttons = MessageButtons(buttons),
                                 .icon = MessageIcon(icon),
                                 .defaultAnswer = MessageAnswer(defaultAnswer)};
    QString seenText, seenTitle;
    int seenIcon = -1;
    Qt::TextFormat seenFormat = Qt::AutoText;
    int seenButtons = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = visibleMessageBox();
        if (!box)
            return;
        poll.stop();
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        seenFormat = box->textFormat();
        seenButtons = int(box->standardButtons());
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start(20);

    const MessageAnswer answer = showMessage(nullptr, request);
    QCOMPARE(answer, MessageAnswer(defaultAnswer));
    QCOMPARE(seenText, request.text);
    QCOMPARE(seenTitle, request.title);
    QCOMPARE(seenIcon, boxIcon);
    QCOMPARE(seenFormat, Qt::PlainText);     // outside words are never taken as markup
    QCOMPARE(seenButtons, boxButtons);
}

void TestUiThread::quittingReleasesWaitingWorkers()
{
    // A worker asks for the UI thread just as the application leaves its event loop. Whether
    // its call got in before the end or not, it must come back and say which.
    std::atomic<bool> asked = false;
    std::atomic<bool> ran = false;
    std::promise<bool> result;
    std::future<bool> answer = result.get_future();
    std::thread worker;
    QTimer::singleShot(0, [&] {
        worker = std::thread([&] {
            asked = true;
            result.set_value(runOnUiThread([&] { ran = true; }));
        });
        while (!asked)
            std::this_thread::yield();
        // Part of the race being set up, not a wait for a result: the worker is about to ask,
        // and either outcome is checked below.
        QThread::msleep(50);
        qApp->quit();
    });
    qApp->exec();                            // aboutToQuit has been emitted when this returns

    const bool released = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!released) {
        worker.detach();
        QFAIL("a worker waiting for the UI thread was left waiting after the application quit");
    }
    worker.join();
    const bool got = answer.get();
    QCOMPARE(got, bool(ran));
    QCoreApplication::processEvents();       // a call given up on must not run late
    QCOMPARE(bool(ran), got);

    // After the end nothing new runs, on any thread.
    bool late = false;
    bool workerGot = true;
    std::thread([&] { workerGot = runOnUiThread([&] { late = true; }); }).join();
    QVERIFY(!workerGot);
    QVERIFY(!runOnUiThread([&] { late = true; }));
    QCoreApplication::processEvents();
    QVERIFY(!late);
    const MessageAnswer cautious = showMessage(nullptr, {.text = QStringLiteral("x"), .title = {}, .buttons = MessageButtons::YesNo, .icon = MessageIcon::None,
                                                         .defaultAnswer = MessageAnswer::Yes});
    QCOMPARE(cautious, MessageAnswer::No);
}

QTEST_MAIN(TestUiThread)
#include "test_uithread.moc"
