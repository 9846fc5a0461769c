// One player per settings file: a second start hands its source over and the first window gets
// it, a file by its absolute path; a socket left by a crashed window is taken over; players on
// other settings never meet; whatever else reaches the socket is refused and never taken.
#include "app/desktop/HandOverMessage.h"
#include "app/desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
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

        // A file named from the second start's folder is that folder's, not the first window's.
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        took = std::async(std::launch::async, [&] { return second.handOver(QStringLiteral("p1.m3u")); });
        QTRY_VERIFY(finished(took));
        QVERIFY(QDir::setCurrent(here));
        QVERIFY(took.get());
        QCOMPARE(handed.last().first().toString(), QDir(dir.path()).absoluteFilePath(QStringLiteral("p1.m3u")));

        // Another settings file is another player.
        const SingleInstance stranger(dir.filePath(QStringLiteral("other.ini")));
        QVERIFY(stranger.socketPath() != first.socketPath());
        QVERIFY(!stranger.handOver(source, 200));
    }

    void onlyAWellFormedMessageIsTaken_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("logged");   // a pattern of the warning
        const QByteArray head = "chengyu-tv-handover 1 ";
        QTest::newRow("a bare line, as another program might write")
            << QByteArray("/tmp/x.m3u\n") << R"(not a hand-over message "/tmp/x\.m3u\\x0a"$)";
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe\x01garbage", 11)
                                        << R"(not a hand-over message "\\x00\\xff\\xfe\\x01garbage"$)";
        QTest::newRow("a 70 KB line: refused whole, 80 characters logged")
            << QByteArray(70 * 1024, 'a') + '\n' << R"(not a hand-over message "a{80}"\.\.\.$)";
        QTest::newRow("a length beyond the cap") << head + "70000\n" + QByteArray(70000, 'a')
                                                 << "a source longer than 16384 bytes";
        QTest::newRow("more than its length") << head + "5\n/a.m3u" << "more than one message";
        QTest::newRow("two messages") << app::handover::encode(QStringLiteral("/a.m3u")) + app::handover::encode(QStringLiteral("/b.m3u"))
                                      << "more than one message";
        QTest::newRow("another version") << QByteArray("chengyu-tv-handover 2 6\n/a.m3u") << "another version";
        QTest::newRow("not UTF-8") << head + "4\n/\xff\xfe\xfd" << "not UTF-8";
        QTest::newRow("a control character") << head + "8\n/a\x1b[2J.m" << "holds a control character";
        QTest::newRow("a relative path") << head + "5\np.m3u" << "neither an absolute path";
        QTest::newRow("too slow to come whole") << head + "10\n/abc" << "no whole message within two seconds";
    }

    // A real socket writes each; the running window takes none of them, says so in the log and
    // closes the connection, and then still takes a good message.
    void onlyAWellFormedMessageIsTaken()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        SingleInstance running(dir.filePath(QStringLiteral("settings.ini")));
        QVERIFY(running.listen());
        QSignalSpy handed(&running, &SingleInstance::sourceHandedOver);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^refused a hand-over: .*") + logged));

        QLocalSocket stranger;
        stranger.connectToServer(running.socketPath());
        QVERIFY(stranger.waitForConnected(1000));
        stranger.write(sent);
        QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState, 4000);
        QVERIFY(!stranger.readAll().contains("ok"));
        QVERIFY(handed.isEmpty());

        QLocalSocket second;
        second.connectToServer(running.socketPath());
        QVERIFY(second.waitForConnected(1000));
        second.write(app::handover::encode(QStringLiteral("/tv/列表.m3u")));
        QTRY_COMPARE(handed.size(), 1);
        QCOMPARE(handed.first().first().toString(), QStringLiteral("/tv/列表.m3u"));
        QTRY_VERIFY(second.readAll() == "ok\n" || second.state() == QLocalSocket::UnconnectedState);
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
