// What the history keeps of a channel's lines: by address, per source and channel, across runs,
// bounded, and alongside the recently watched without touching them. And the identity the lines
// are kept under: a playlist channel without a tvg-id is its name and group, also when an earlier
// version kept it by name and address.
#include "channels/store/Favourites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace channels::store;

// Each test works on a file in its own temporary directory, so none sees what another has stored
// and nothing of the user's is touched.
class TestLineMemory : public QObject {
    Q_OBJECT
private slots:
    void keptAcrossRuns();
    void forgottenWhenEmpty();
    void theOldestMakeRoom();
    void keptByAddressBeforeFoundByGroupNow();
};

// Stores lines in one History and reads them back through a second one on the same file.
void TestLineMemory::keptAcrossRuns()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.json"));
    const KnownLines lines{QStringLiteral("http://b.example/live.m3u8"), {QStringLiteral("http://a.example/x.m3u8")}};
    {
        // The inner scope ends this History before the next one opens the file. No flush is called
        // here, so the write has to be done by the time the object is gone.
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
    // The same channel identity under another source knows nothing: lines are kept per source and
    // channel.
    QVERIFY(again.linesOf(QStringLiteral("list-b"), QStringLiteral("id:cctv1")).isEmpty());
    // Learning lines neither adds to nor removes from the recently watched, which still hold the
    // one channel played.
    QCOMPARE(again.of(QStringLiteral("list-a")).size(), 1);
}

void TestLineMemory::forgottenWhenEmpty()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.json"));
    History history(file);
    history.learntLines(QStringLiteral("s"), QStringLiteral("ch"), {QStringLiteral("http://x/"), {}});
    // Learning an empty set replaces what was known and so removes the entry.
    history.learntLines(QStringLiteral("s"), QStringLiteral("ch"), {});
    // The file is read while the History is still alive, so the write must be forced first.
    history.flush();
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(written.readAll()).object();
    // The source held only this one channel, so its own key must go too, not stay behind as an
    // empty object.
    QVERIFY2(!root.value(QStringLiteral("lines")).toObject().contains(QStringLiteral("s")), "no empty entries are kept");
}

void TestLineMemory::theOldestMakeRoom()
{
    QTemporaryDir dir;
    History history(dir.filePath(QStringLiteral("history.json")));
    // The bound is inclusive on purpose: channels 0 to keptLines are one more than may be kept, so
    // exactly one has to go.
    for (int i = 0; i <= History::keptLines; ++i)
        history.learntLines(QStringLiteral("s"), QStringLiteral("ch%1").arg(i), {QStringLiteral("http://x/%1").arg(i), {}});
    history.flush();
    int kept = 0;
    for (int i = 0; i <= History::keptLines; ++i)
        kept += history.linesOf(QStringLiteral("s"), QStringLiteral("ch%1").arg(i)).isEmpty() ? 0 : 1;
    QCOMPARE(kept, History::keptLines);
    // The channel learnt last must be among those kept. Together with the count this shows that an
    // earlier one made room.
    QVERIFY(!history.linesOf(QStringLiteral("s"), QStringLiteral("ch%1").arg(History::keptLines)).isEmpty());
}

// Writes a favourites file by hand with the older identity, then checks that a playlist entry is
// found under its new one.
void TestLineMemory::keptByAddressBeforeFoundByGroupNow()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("favourites.json"));
    // Without a tvg-id this identity is made from name and address, the form the stored entries
    // carry.
    const QString old = channelIdentity({}, QStringLiteral("湖南卫视"), QStringLiteral("http://s/hn.m3u8"));
    const QJsonObject kept{{QStringLiteral("id"), old}, {QStringLiteral("name"), QStringLiteral("湖南卫视")},
                           {QStringLiteral("group"), QStringLiteral("卫视频道")},
                           {QStringLiteral("address"), QStringLiteral("http://s/hn.m3u8")}};
    // The same entry is put under a playlist source and a service source, because only the
    // playlist's is to get the new identity.
    const QJsonObject root{{QStringLiteral("sources"),
                            QJsonObject{{QStringLiteral("playlist:/lists/a.m3u"), QJsonArray{kept}},
                                        {QStringLiteral("service:http://svc/"), QJsonArray{kept}}}}};
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(root).toJson());
    // Closing writes out the buffered data, which must be in the file before Favourites reads it.
    out.close();
    Favourites favourites(file);
    const QString now = playlistIdentity({}, QStringLiteral("湖南卫视"), QStringLiteral("卫视频道"));
    QVERIFY(favourites.contains(QStringLiteral("playlist:/lists/a.m3u"), now));
    // A service's channels keep the identity they were stored with.
    QCOMPARE(favourites.of(QStringLiteral("service:http://svc/")).first().identity, old);
    // Toggled by its identity of now, the old entry is the one that goes.
    QCOMPARE(favourites.toggle(QStringLiteral("playlist:/lists/a.m3u"),
                               {now, QStringLiteral("湖南卫视"), QStringLiteral("卫视频道"), QStringLiteral("http://t/hn.m3u8")}),
             std::optional<bool>(false));
    QVERIFY(favourites.of(QStringLiteral("playlist:/lists/a.m3u")).isEmpty());
    // A tvg-id is trimmed and then decides alone: name, group and address have no influence on the
    // identity.
    QCOMPARE(playlistIdentity(QStringLiteral(" cctv1 "), QStringLiteral("x"), QStringLiteral("y")),
             channelIdentity(QStringLiteral("cctv1"), {}, {}));
}

QTEST_GUILESS_MAIN(TestLineMemory)
#include "test_line_memory.moc"
