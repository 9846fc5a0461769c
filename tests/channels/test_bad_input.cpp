// Bad input where it enters the two programs: a file the player is told to write but cannot,
// and arguments the demo service cannot use. Each ends in a clear message on standard error
// and a failing exit status, never in a crash or a silent success.

#include "DemoService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An exitCode of -1 covers both a crash and a timeout, so a test that expects 1 or 2 fails on
// either.
struct Run {
    int exitCode = -1;   // -1: crashed or did not end
    QString err;
};

// Blocks until the program ends or timeoutMs has passed. A program that does not finish in time is
// killed and waited for, so no child outlives the call, and the default Run comes back with its -1
// and an empty err.
Run runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1 here.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void playerCannotWriteItsFile_data();
    void playerCannotWriteItsFile();
    void demoServiceArguments_data();
    void demoServiceArguments();

private:
    demo::DemoService demo_;
    QTemporaryDir dir_;
};

// Qt Test runs this before the data functions, which need it: they read the port of the running
// service and paths inside the temporary folder.
void TestBadInput::initTestCase()
{
    QVERIFY(demo_.start(0));
    QVERIFY(dir_.isValid());
}

void TestBadInput::playerCannotWriteItsFile_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file");
    const QString missingFolder = dir_.filePath(QStringLiteral("no such folder/list.xml"));
    QTest::newRow("export into a missing folder") << "--export-list" << missingFolder;
    // The path exists but is a directory, so it cannot be opened as a file to write.
    QTest::newRow("export onto a folder") << "--export-list" << dir_.path();
    QTest::newRow("screenshot into a missing folder") << "--screenshot" << dir_.filePath(QStringLiteral("none/s.png"));
}

void TestBadInput::playerCannotWriteItsFile()
{
    QFETCH(QString, option);
    QFETCH(QString, file);
    const QString base = QString::fromStdString(demo_.baseUrl());
    const Run run = runProgram(QStringLiteral(TV_PROGRAM),
                               {"--service-base", base, "--guide-base", base, option, file});
    QCOMPARE(run.exitCode, 1);
    // The message must repeat the path exactly as it was passed.
    QVERIFY2(run.err.contains(QStringLiteral("cannot write ") + file), qPrintable(run.err));
}

void TestBadInput::demoServiceArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Status 2 stands for an argument that cannot be used, 1 for a service that could not listen.
    // The message quotes the argument at fault: the value when it stands alone, the whole
    // "--port=65536" when joined, the option itself when its value is missing.
    QTest::newRow("port not a number") << QStringList{"--port", "http"} << 2 << "bad argument \"http\"";
    // One above 65535, the highest TCP port.
    QTest::newRow("port out of range") << QStringList{"--port=65536"} << 2 << "bad argument \"--port=65536\"";
    QTest::newRow("negative port") << QStringList{"--port", "-1"} << 2 << "bad argument \"-1\"";
    QTest::newRow("port without a value") << QStringList{"--port"} << 2 << "bad argument \"--port\"";
    QTest::newRow("unknown argument") << QStringList{"--verbose"} << 2 << "bad argument \"--verbose\"";
    // demo_ holds this port for the whole run, so a second listener cannot have it.
    QTest::newRow("port in use") << QStringList{"--port", QString::number(demo_.port())} << 1 << "cannot listen";
}

void TestBadInput::demoServiceArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // A service that accepted the arguments would go on running; the shorter limit ends it and the
    // row fails with -1.
    const Run run = runProgram(QStringLiteral(TV_DEMO_PROGRAM), arguments, 10000);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestBadInput)
#include "test_bad_input.moc"
