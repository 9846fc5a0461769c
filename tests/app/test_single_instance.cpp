// One player per settings file: a second start hands its source over and the first window gets
// it; a socket left by a crashed window is taken over; players on other settings never meet.
#include "app/SingleInstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

using app::SingleInstance;

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondStartHandsOver()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("settings.ini"));
        SingleInstance first(settings);
        QVERIFY(!first.handOver(QStringLiteral("/x.m3u"), 200));   // nobody runs yet
        QVERIFY(first.listen());
        QSignalSpy handed(&first, &SingleInstance::sourceHandedOver);

        // The second start blocks while it waits for the answer: it runs on a thread of its own,
        // as it would in its own process, while this one's event loop answers.
        const SingleInstance second(settings);
        const QString source = QStringLiteral("/home/tv/我的 列表.m3u");
        const auto finished = [](const std::future<bool>& f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        std::future<bool> took = std::async(std::launch::async, [&] { return second.handOver(source); });
        QTRY_VERIFY(finished(took));
        QVERIFY(took.get());
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.first().first().toString(), source);

        // A plain second start (no source) also goes to the running window.
        took = std::async(std::launch::async, [&] { return second.handOver(QString()); });
        QTRY_VERIFY(finished(took));
        QVERIFY(took.get());
        QCOMPARE(handed.last().first().toString(), QString());

        // Another settings file is another player.
        const SingleInstance stranger(dir.filePath(QStringLiteral("other.ini")));
        QVERIFY(stranger.socketPath() != first.socketPath());
        QVERIFY(!stranger.handOver(source, 200));
    }

    void aLeftoverSocketIsTakenOver()
    {
        QTemporaryDir dir;
        SingleInstance crashed(dir.filePath(QStringLiteral("settings.ini")));
        QFile leftover(crashed.socketPath());   // what a killed window leaves: a name nobody answers
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        QVERIFY(!crashed.handOver(QStringLiteral("a"), 200));
        QVERIFY(crashed.listen());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
