// What the history keeps of a channel's lines: by address, per source and channel, across runs,
// bounded, and alongside the recently watched without touching them.
#include "channels/store/Favourites.h"

#include <QJsonDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace channels::store;

class TestLineMemory : public QObject {
    Q_OBJECT
private slots:
    void keptAcrossRuns();
    void forgottenWhenEmpty();
    void theOldestMakeRoom();
};

void TestLineMemory::keptAcrossRuns()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.json"));
    const KnownLines lines{QStringLiteral("http://b.example/live.m3u8"), {QStringLiteral("http://a.example/x.m3u8")}};
    {
        History history(file);
        const ChannelRef watched{QStringLiteral("id:cctv1"), QStringLiteral("CCTV-1"), QStringLiteral("央视"),
                                 QStringLiteral("http://a.example/x.m3u8")};
        QVERIFY(history.played(QStringLiteral("list-a"), watched));
        history.learntLines(QStringLiteral("list-a"), QStringLiteral("id:cctv1"), lines);
        // At once in memory, before any write.
        QCOMPARE(history.linesOf(QStringLiteral("list-a"), QStringLiteral("id:cctv1")), lines);
    }
    History again(file);
    QCOMPARE(again.linesOf(QStringLiteral("list-a"), QStringLiteral("id:cctv1")), lines);
    QVERIFY(again.linesOf(QStringLiteral("list-b"), QStringLiteral("id:cctv1")).isEmpty());
    QCOMPARE(again.of(QStringLiteral("list-a")).size(), 1);
}

void TestLineMemory::forgottenWhenEmpty()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.json"));
    History history(file);
    history.learntLines(QStringLiteral("s"), QStringLiteral("ch"), {QStringLiteral("http://x/"), {}});
    history.learntLines(QStringLiteral("s"), QStringLiteral("ch"), {});
    history.flush();
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(written.readAll()).object();
    QVERIFY2(!root.value(QStringLiteral("lines")).toObject().contains(QStringLiteral("s")), "no empty entries are kept");
}

void TestLineMemory::theOldestMakeRoom()
{
    QTemporaryDir dir;
    History history(dir.filePath(QStringLiteral("history.json")));
    for (int i = 0; i <= History::keptLines; ++i)
        history.learntLines(QStringLiteral("s"), QStringLiteral("ch%1").arg(i), {QStringLiteral("http://x/%1").arg(i), {}});
    history.flush();
    int kept = 0;
    for (int i = 0; i <= History::keptLines; ++i)
        kept += history.linesOf(QStringLiteral("s"), QStringLiteral("ch%1").arg(i)).isEmpty() ? 0 : 1;
    QCOMPARE(kept, History::keptLines);
    QVERIFY(!history.linesOf(QStringLiteral("s"), QStringLiteral("ch%1").arg(History::keptLines)).isEmpty());
}

QTEST_GUILESS_MAIN(TestLineMemory)
#include "test_line_memory.moc"
