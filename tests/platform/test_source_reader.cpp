// A playlist read whole from a file, a pipe or a device: under its size cap, however the bytes
// come, and never without end.

#include <platform/net/SourceReader.h>

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <fstream>
#include <thread>

class TestSourceReader : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir_.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        return file.fileName();
    }

private slots:
    void wholeSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("size");   // a source over the cap: its size, when known first
        const QByteArray list = "#EXTM3U\n#EXTINF:-1,a\nhttp://h/a.m3u8\n";
        QTest::newRow("a file") << write("list.m3u", list) << qint64(1024) << list << "" << qint64(-1);
        QTest::newRow("a file: address")
            << QUrl::fromLocalFile(write("list 2.m3u", list)).toString() << qint64(1024) << list << "" << qint64(-1);
        QTest::newRow("at the cap") << write("cap.m3u", list) << qint64(list.size()) << list << "" << qint64(-1);
        QTest::newRow("over the cap") << write("big.m3u", list) << qint64(list.size() - 1) << QByteArray() << "larger than" << qint64(list.size());
        QTest::newRow("empty") << write("empty.m3u", {}) << qint64(1024) << QByteArray() << "empty file" << qint64(-1);
        QTest::newRow("missing") << dir_.filePath("none.m3u") << qint64(1024) << QByteArray() << "No such file" << qint64(-1);
        // A device announces no size: read until it has given more than the cap, not forever.
        QTest::newRow("a device without end") << "/dev/zero" << qint64(1 << 20) << QByteArray() << "larger than" << qint64(-1);
        QTest::newRow("a device without bytes") << "/dev/null" << qint64(1024) << QByteArray() << "empty file" << qint64(-1);
    }
    void wholeSource()
    {
        QFETCH(QString, source);
        QFETCH(qint64, cap);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(qint64, size);
        platform::HttpOptions options;
        options.maxBodyBytes = cap;
        const platform::SourceBytes read = platform::readSource(source, options, nullptr);
        QCOMPARE(read.bytes, bytes);
        QVERIFY2(error.isEmpty() ? read.error.isEmpty() : read.error.contains(error), qPrintable(read.error));
        QCOMPARE(read.size, size);
    }

    // A playlist handed over through a pipe (a shell's <(…)) is read to its end.
    void pipeReadToItsEnd()
    {
        const QString fifo = dir_.filePath("list.fifo");
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QByteArray list = QByteArray("#EXTM3U\n") + QByteArray(300 * 1024, 'x');
        std::thread writer([&] { std::ofstream(QFile::encodeName(fifo).toStdString()) << list.toStdString(); });
        platform::HttpOptions options;
        options.maxBodyBytes = 1 << 20;
        const platform::SourceBytes read = platform::readSource(fifo, options, nullptr);
        writer.join();
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.bytes, list);
    }
};

QTEST_GUILESS_MAIN(TestSourceReader)
#include "test_source_reader.moc"
