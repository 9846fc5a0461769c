// What the program remembers between runs, on real files in a folder of the test's own:
// damaged files set aside and never overwritten, whole-or-nothing writes, two writers at once,
// and the identity rules favourites and history match channels by.
#include "channels/guides/GuideNames.h"
#include "channels/store/ChannelRef.h"
#include "channels/store/ChannelSource.h"
#include "channels/store/Favourites.h"
#include "channels/store/GuideCache.h"
#include "channels/store/JsonFile.h"
#include "channels/store/ListCache.h"
#include "channels/store/Settings.h"
#include "channels/store/StorePaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <thread>

using namespace channels::store;

namespace {

// Plants a file at any depth: missing parent folders are made first, and opening with WriteOnly
// empties a file already there. QVERIFY returns from the function it stands in, so a failed open
// is recorded as a failure and ends this helper, while the calling test runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that is missing, or a folder standing at the path, reads as empty bytes. Tests that must
// tell these cases apart from an empty file check QFileInfo as well.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files beside path that hold a damaged copy of it.
QStringList asideCopies(const QString& path)
{
    // For favourites.json the pattern is favourites.json.damaged-*, so lock files and copies of
    // other stores in the same folder are not counted. QDir::Files leaves folders out.
    const QFileInfo info(path);
    return info.dir().entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
}

// The result depends on the arguments alone, so a test can call channel("a") again to get the
// expected identity instead of keeping the first one. With no name given, the shown name falls
// back to the id, but the identity is still worked out from the empty name.
ChannelRef channel(const QString& id, const QString& name = {})
{
    return {channelIdentity(id, name, QStringLiteral("http://tv.example/") + id), name.isEmpty() ? id : name,
            QStringLiteral("g"), QStringLiteral("http://tv.example/") + id};
}

// Keeps the order of the list, so comparing two results checks the order of the channels as well
// as which ones are there.
QStringList identities(const QList<ChannelRef>& channels)
{
    QStringList ids;
    for (const ChannelRef& c : channels)
        ids << c.identity;
    return ids;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it. A slot whose name ends in _data
// fills a table, and the slot without that ending runs once per row, with init() before each row
// too. Most tests write through one store object and read through a second one, so that the answer
// comes from the file and not from memory.
class TestStore : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The new folder is made before the old one is let go, and QTemporaryDir deletes its
        // folder when destroyed. No store object from an earlier test may still be at work here;
        // they are locals, gone by then.
        dirHolder_ = std::make_unique<QTemporaryDir>();   // every test starts from nothing
        QVERIFY(dir().isValid());
    }

    void pathsFollowTheXdgFolders()
    {
        // Every run of this test has folders of its own (tests/support/fresh_xdg).
        const QByteArray config = qgetenv("XDG_CONFIG_HOME"), data = qgetenv("XDG_DATA_HOME"),
                         cache = qgetenv("XDG_CACHE_HOME");
        // An empty variable would turn the prefixes below into a bare "/", which every absolute
        // path starts with, so the checks would pass without proving anything.
        if (config.isEmpty() || data.isEmpty() || cache.isEmpty())
            QSKIP("run through ctest, which gives the test its own XDG folders");
        // The added slash makes the prefix end at a folder boundary: with /tmp/c as the folder,
        // /tmp/cache/x must not count as inside it.
        QVERIFY(settingsFile().startsWith(QString::fromLocal8Bit(config) + QLatin1Char('/')));
        QVERIFY(favouritesFile().startsWith(QString::fromLocal8Bit(data) + QLatin1Char('/')));
        QVERIFY(historyFile().startsWith(QString::fromLocal8Bit(data) + QLatin1Char('/')));
        QVERIFY(listCacheFolder().startsWith(QString::fromLocal8Bit(cache) + QLatin1Char('/')));
    }

    // Each row describes two channels by id, name and address, and says whether they must count as
    // the same one.
    void identityRules_data()
    {
        QTest::addColumn<QString>("idA");
        QTest::addColumn<QString>("nameA");
        QTest::addColumn<QString>("addressA");
        QTest::addColumn<QString>("idB");
        QTest::addColumn<QString>("nameB");
        QTest::addColumn<QString>("addressB");
        QTest::addColumn<bool>("same");
        const QString a = QStringLiteral("http://x/a.m3u8"), b = QStringLiteral("http://y/b.m3u8");
        // Name and address both differ and the channels still match, so where there is an id it
        // alone decides.
        QTest::newRow("tvg-id survives a new name and address") << "cctv1" << "CCTV-1" << a << "cctv1" << "CCTV-1 综合" << b << true;
        QTest::newRow("different tvg-ids") << "cctv1" << "CCTV" << a << "cctv2" << "CCTV" << a << false;
        QTest::newRow("no id: name and address") << "" << "湖南卫视" << a << "" << "湖南卫视" << a << true;
        // Without an id both name and address must agree. This row changes only the address and
        // the next only the name, so neither can be dropped from the identity unnoticed.
        QTest::newRow("no id: same name, other address") << "" << "湖南卫视" << a << "" << "湖南卫视" << b << false;
        QTest::newRow("no id: other name, same address") << "" << "湖南卫视" << a << "" << "浙江卫视" << a << false;
        // The same text is an id on one side and a name on the other. The identity therefore has
        // to carry which of the two it was made from, not just the text.
        QTest::newRow("an id is not a name") << "湖南卫视" << "" << "" << "" << "湖南卫视" << "" << false;
        // Two spaces trim to nothing, so the left side falls back to name and address and meets
        // the right side, which has no id at all.
        QTest::newRow("blank id counts as none") << "  " << "湖南卫视" << a << "" << "湖南卫视" << a << true;
        QTest::newRow("surrounding spaces") << " cctv1 " << "" << "" << "cctv1" << "" << "" << true;
    }

    void identityRules()
    {
        QFETCH(QString, idA);
        QFETCH(QString, nameA);
        QFETCH(QString, addressA);
        QFETCH(QString, idB);
        QFETCH(QString, nameB);
        QFETCH(QString, addressB);
        QFETCH(bool, same);
        // Only whether the two identities are equal is tested, not their text. Comparing the
        // result with same makes the false rows fail if the identities agree by mistake.
        QCOMPARE(channelIdentity(idA, nameA, addressA) == channelIdentity(idB, nameB, addressB), same);
    }

    void sourceKeysAndPlaylistAddresses()
    {
        // The spaces around a pasted address are dropped; otherwise the same list would be kept
        // under two keys.
        QCOMPARE(normalisedPlaylistAddress(QStringLiteral(" https://tv.example/a.m3u ")),
                 QStringLiteral("https://tv.example/a.m3u"));
        // The lists folder is never made, so normalising a path has to work without the file being
        // there.
        const QString file = dir().filePath(QStringLiteral("lists/a.m3u"));
        // A file URL and a path with dots in it both come down to the one plain path, so a list
        // opened either way is the same source.
        QCOMPARE(normalisedPlaylistAddress(QUrl::fromLocalFile(file).toString()), file);
        QCOMPARE(normalisedPlaylistAddress(dir().filePath(QStringLiteral("lists/../lists/./a.m3u"))), file);
        QCOMPARE(normalisedPlaylistAddress(QString()), QString());

        // Both sources have the same address and differ in kind alone. Their keys must differ, or
        // a service and a playlist at one address would share their favourites and history.
        const ChannelSource service{ChannelSource::Kind::Service, QStringLiteral("http://s/"), {}, {}};
        ChannelSource playlist{ChannelSource::Kind::Playlist, QStringLiteral("http://s/"), {}, {}};
        QVERIFY(service.key() != playlist.key());
        const QString key = playlist.key();
        playlist.title = QStringLiteral("我的列表");
        playlist.guideAddress = QStringLiteral("http://s/guide.xml");
        QCOMPARE(playlist.key(), key);   // renamed or given a guide, it keeps what was kept for it
    }

    void damagedJsonIsSetAsideNotOverwritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("favourites, but not as we wrote them");
        QTest::newRow("cut short") << QByteArray("{\"sources\": {\"k\": [");
        // This one parses as JSON. It is damaged only because the top level is not an object, so
        // the reader has to check the shape as well as the syntax.
        QTest::newRow("an array") << QByteArray("[1, 2, 3]");
        // The length is given because the bytes start with a zero: taken as a C string, the array
        // would end there and be the same as the empty row.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{}", 5);
        // A file of no bytes is damage too, unlike a file that does not exist, and its empty copy
        // must still appear beside it.
        QTest::newRow("empty") << QByteArray();
    }

    void damagedJsonIsSetAsideNotOverwritten()
    {
        QFETCH(QByteArray, bytes);
        const QString path = dir().filePath(QStringLiteral("favourites.json"));
        writeBytes(path, bytes);

        Favourites favourites(path);
        QVERIFY(favourites.of(QStringLiteral("k")).isEmpty());
        // toggle() answers true when the channel is now marked, false when it is now unmarked, and
        // nothing when the list could not be read. In that last case value() throws, which fails
        // the test.
        QVERIFY(favourites.toggle(QStringLiteral("k"), channel(QStringLiteral("a"))).value());
        // The write happens behind the caller. Without waiting for it here, the checks below could
        // look at the folder before the new file is in place.
        favourites.flush();

        const QStringList aside = asideCopies(path);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readBytes(QFileInfo(path).dir().filePath(aside.first())), bytes);   // nothing lost
        QCOMPARE(identities(Favourites(path).of(QStringLiteral("k"))), QStringList{channel("a").identity});
    }

    // A favourites file that cannot be read is said (every read: the owner says it once) and never
    // written over: it may be whole.
    void unreadableFavouritesAreSaidAndKept()
    {
        const QString path = dir().filePath(QStringLiteral("favourites.json"));
        QVERIFY(QDir().mkpath(path));   // a folder where the file should be: unreadable even by root
        Favourites favourites(path);
        QList<ReadProblem> problems;
        // The problem is reported by a read and not by the constructor, so a handler set after
        // construction still hears the first one.
        favourites.setProblemHandler([&](const ReadProblem& problem) { problems << problem; });

        QVERIFY(favourites.of(QStringLiteral("k")).isEmpty());
        QCOMPARE(problems.size(), 1);
        QCOMPARE(int(problems.first().kind), int(ReadProblem::Kind::Unreadable));
        QCOMPARE(problems.first().path, path);
        QString error;
        // With the list unreadable there is no telling what the change would apply to, so toggle()
        // gives no answer, fills in the error and leaves the path alone. Answering true would
        // promise a favourite that could not be kept.
        QCOMPARE(favourites.toggle(QStringLiteral("k"), channel(QStringLiteral("a")), &error), std::nullopt);
        QCOMPARE(error, QStringLiteral("无法读取 %1").arg(path));
        QVERIFY(QFileInfo(path).isDir());

        // The opposite case: this file can be read but makes no sense, so it is set aside and the
        // problem names the copy. last() is used because the toggle above may have reported the
        // unreadable file once more.
        writeBytes(dir().filePath(QStringLiteral("history.json")), "not JSON");
        History history(dir().filePath(QStringLiteral("history.json")));
        history.setProblemHandler([&](const ReadProblem& problem) { problems << problem; });
        QVERIFY(history.of(QStringLiteral("k")).isEmpty());
        QCOMPARE(int(problems.last().kind), int(ReadProblem::Kind::SetAside));
        QVERIFY(problems.last().setAsideAs.contains(QStringLiteral("history.json.damaged-")));
    }

    // Every store writes through a file that replaces a link at its place, never through the link
    // to whatever it points at.
    void linksAreReplacedNeverFollowed_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("favourites") << "favourites";
        QTest::newRow("history") << "history";
        QTest::newRow("settings") << "settings";
        QTest::newRow("list cache") << "list cache";
        QTest::newRow("guide cache") << "guide cache";
    }
    // Puts a link where the store will write, lets the store write once, then checks that the
    // target kept its text and that a regular file took the place of the link.
    void linksAreReplacedNeverFollowed()
    {
        QFETCH(QString, store);
        const QString target = dir().filePath(QStringLiteral("elsewhere.txt"));
        writeBytes(target, "the person's own file");
        const QString key = QStringLiteral("playlist:/tv/a.m3u");
        // The caches name their files by the SHA-1 of the key in hex, plus an ending. The link
        // must have exactly that name: under any other, the store would write beside it and the
        // link would still be there at the end.
        const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
        const QString cache = dir().filePath(QStringLiteral("cache"));
        const QString path = store == u"favourites" ? dir().filePath(QStringLiteral("favourites.json"))
                             : store == u"history"  ? dir().filePath(QStringLiteral("history.json"))
                             : store == u"settings" ? dir().filePath(QStringLiteral("settings.ini"))
                             : store == u"list cache"
                                 ? cache + u'/' + sha1 + QStringLiteral(".list")
                                 : cache + u'/' + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(),
                                                                      QCryptographicHash::Sha1).toHex()) + QStringLiteral(".guide");
        // QFile::link() makes no folders, so the cache folder has to exist before the link is put
        // in it.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(QFile::link(target, path));

        if (store == u"favourites") {
            // The store is a temporary that ends with this statement, and its destructor waits for
            // the pending write. The checks below can therefore read the file without a flush().
            QVERIFY(Favourites(path).toggle(key, channel(QStringLiteral("a"))).value());
        } else if (store == u"history") {
            QVERIFY(History(path).played(key, channel(QStringLiteral("a"))));
        } else if (store == u"settings") {
            Settings settings(path);
            settings.setVolume(40);
            QVERIFY(settings.save());
            QCOMPARE(Settings(path).volume(), 40);
        } else if (store == u"list cache") {
            QVERIFY(ListCache(cache).store(key, {QByteArray("#EXTM3U\n"), QDateTime::currentDateTime(), {}, {}}));
        } else {
            const CachedGuide guide{std::make_shared<const channels::XmltvGuide>(), QDateTime::currentDateTime(), {}, {}, {}};
            QVERIFY(GuideCache(cache).store(key, guide));
        }
        QCOMPARE(readBytes(target), QByteArray("the person's own file"));
        // isFile() follows links, so on its own it would also hold for the link left in place.
        // Both checks together prove that a new file stands here.
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(path).isFile());
    }

    void favouritesKeepTheirOrderPerSource()
    {
        const QString path = dir().filePath(QStringLiteral("data/favourites.json"));   // folder made on demand
        Favourites favourites(path);
        const QString one = QStringLiteral("playlist:/one.m3u"), two = QStringLiteral("service:http://s/");
        // Marked in the order c, a, b, which is not alphabetical, so a store that sorted its
        // channels would be caught.
        for (const char* id : {"c", "a", "b"})
            QVERIFY(favourites.toggle(one, channel(QLatin1String(id))).value());
        QVERIFY(favourites.toggle(two, channel(QStringLiteral("z"))).value());
        // A second toggle takes the mark away and answers false. It leaves c, b for this source,
        // and the other source keeps its z.
        QCOMPARE(favourites.toggle(one, channel(QStringLiteral("a"))), std::optional<bool>(false));
        favourites.flush();

        Favourites again(path);   // as the next start reads them
        QCOMPARE(identities(again.of(one)), (QStringList{channel("c").identity, channel("b").identity}));
        QCOMPARE(identities(again.of(two)), QStringList{channel("z").identity});
        QVERIFY(again.contains(one, channel("b").identity));
        QVERIFY(!again.contains(two, channel("b").identity));
        const ChannelRef kept = again.of(one).first();
        QCOMPARE(kept, channel(QStringLiteral("c")));   // enough to show it when it left the playlist
    }

    void historyIsNewestFirstAndBounded()
    {
        History history(dir().filePath(QStringLiteral("history.json")));
        const QString source = QStringLiteral("playlist:http://s/a.m3u");
        QVERIFY(!history.last(source));
        // Twelve plays leave 11 in front, with 0 and 1 the first to fall off. Playing 5 again
        // takes it out of the middle and puts it first, giving 5, 11, 10 and so on, with 5 listed
        // once. For the last checks to hold, History::kept can be at most 10.
        for (int i = 0; i < 12; ++i)
            QVERIFY(history.played(source, channel(QString::number(i))));
        QVERIFY(history.played(source, channel(QStringLiteral("5"))));   // again: moves to the front

        const QStringList seen = identities(history.of(source));
        QCOMPARE(seen.size(), History::kept);
        QCOMPARE(seen.first(), channel("5").identity);
        QCOMPARE(seen.count(channel("5").identity), 1);
        QCOMPARE(seen.at(1), channel("11").identity);
        QVERIFY(!seen.contains(channel("1").identity));   // the two oldest went
        QVERIFY(!seen.contains(channel("0").identity));
        QCOMPARE(history.last(source)->identity, channel("5").identity);
    }

    // What was watched is there at once and written behind, beside another window's plays; a
    // write that fails is said in words, and the play stays in memory.
    void historyIsWrittenBehind()
    {
        const QString path = dir().filePath(QStringLiteral("history.json"));
        const QString source = QStringLiteral("k");
        {
            // Two stores on one file stand for two windows. Neither is told of the other's plays,
            // so they can only be brought together when they are written.
            History one(path);
            History other(path);
            for (int i = 0; i < 4; ++i)
                QVERIFY(one.played(source, channel(QString::number(i))));
            QCOMPARE(one.last(source)->identity, channel("3").identity);   // at once, before any write
            QVERIFY(other.played(source, channel(QStringLiteral("x"))));
            other.flush();
        }   // each waits for its writes as it goes
        // Four plays from one and one from the other make five. Only the count is compared,
        // because which store writes last is not fixed.
        QCOMPARE(identities(History(path).of(source)).size(), 5);

        // A regular file where the folder should be keeps the store from making that folder,
        // whatever rights the test runs with.
        writeBytes(dir().filePath(QStringLiteral("blocked")), "a file, not a folder");
        History blocked(dir().filePath(QStringLiteral("blocked/history.json")));
        QStringList said;
        // Writes go on behind the caller, so the handler may run on another thread than the test.
        // The lock guards the list while it does.
        std::mutex saidMutex;
        blocked.setWriteProblemHandler([&](const QString& error) {
            std::lock_guard lock(saidMutex);
            said << error;
        });
        // The play is accepted although its write is bound to fail: true here speaks for memory,
        // and the failure comes through the handler.
        QVERIFY(blocked.played(source, channel(QStringLiteral("a"))));
        blocked.flush();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(QStringLiteral("无法")), qPrintable(said.first()));
        QCOMPARE(blocked.last(source)->identity, channel("a").identity);
    }

    void twoWritersLoseNothing()
    {
        // Two windows marking favourites at the same moment, each with its own view of the file.
        const QString path = dir().filePath(QStringLiteral("favourites.json"));
        constexpr int each = 25;
        // The store is made and destroyed inside the thread, and its destructor waits for its
        // writes, so once both threads are joined everything is in the file. The prefixes keep the
        // ids apart (a0 to a24, b0 to b24); a shared id would be marked by one thread and could be
        // unmarked by the other.
        auto mark = [path](const QString& prefix) {
            Favourites favourites(path);
            for (int i = 0; i < each; ++i)
                favourites.toggle(QStringLiteral("k"), channel(prefix + QString::number(i)));
        };
        std::thread first(mark, QStringLiteral("a"));
        std::thread second(mark, QStringLiteral("b"));
        first.join();
        second.join();
        // 25 marks from each thread make 50. A writer that saved its own view of the list, without
        // taking in what the file held by then, would drop some of the other's.
        QCOMPARE(Favourites(path).of(QStringLiteral("k")).size(), 2 * each);
        QVERIFY(asideCopies(path).isEmpty());   // no reader ever saw half a file
    }

    // A favourite is there at once and on its way to the file at once (not at exit: a program
    // killed after it keeps it), written beside another window's changes: each window's change
    // says what the list becomes, so one made on a list the window has not seen lately still
    // means what the person saw.
    void favouritesAreWrittenBehind()
    {
        const QString path = dir().filePath(QStringLiteral("favourites.json"));
        const QString k = QStringLiteral("k");
        Favourites one(path);
        QVERIFY(one.toggle(k, channel(QStringLiteral("a"))).value());
        QVERIFY(one.contains(k, channel("a").identity));   // at once, whether or not written yet
        // Each try opens the file anew, so this passes only when the mark has reached the disk,
        // within two seconds and with no call that waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(Favourites(path).contains(k, channel("a").identity), 2000);   // no flush

        Favourites other(path);
        QVERIFY(other.toggle(k, channel(QStringLiteral("b"))).value());
        // This store was opened after a was written, so it knows a and the toggle unmarks it. The
        // file then holds b alone, while `one` still shows a.
        QCOMPARE(other.toggle(k, channel(QStringLiteral("a"))), std::optional<bool>(false));
        other.flush();
        // `one` has not seen b: marking it again adds it (once), as the person asked.
        QVERIFY(one.toggle(k, channel(QStringLiteral("b"))).value());
        QVERIFY(one.toggle(k, channel(QStringLiteral("c"))).value());
        one.flush();
        // The file holds b when `one` writes. Marking b again adds nothing, c goes after it, and a
        // is not brought back, because `one` made no new change to a. That gives b, c.
        const QStringList expected{channel("b").identity, channel("c").identity};
        QCOMPARE(identities(Favourites(path).of(k)), expected);
        QCOMPARE(identities(one.of(k)), expected);   // what it wrote is what it shows
    }

    // A write that fails is said in words through the handler, once; the file stays as it was,
    // the change stays in memory and goes out with the next one that can be written.
    void aWriteThatFailsIsSaidAndLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("before");   // what the file holds before
        QTest::newRow("no folder") << "no folder" << "无法建立文件夹" << QStringList{};
        // Only this row starts with a file. The other two need the path free: one puts a file
        // where the folder would be, the other a folder where the file would be.
        QTest::newRow("another window holds the lock") << "locked" << "正由另一个窗口写入" << QStringList{"x"};
        QTest::newRow("unreadable since it was read") << "unreadable" << "无法读取" << QStringList{};
    }
    void aWriteThatFailsIsSaidAndLeavesTheFileAsItWas()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, words);
        QFETCH(QStringList, before);
        const QString k = QStringLiteral("k");
        const QString folder = dir().filePath(QStringLiteral("data"));
        const QString path = folder + QStringLiteral("/favourites.json");
        for (const QString& id : before)
            QVERIFY(Favourites(path).toggle(k, channel(id)).value());
        Favourites favourites(path);
        QStringList said;
        std::mutex saidMutex;
        favourites.setWriteProblemHandler([&](const QString& error) {
            std::lock_guard lock(saidMutex);
            said << error;
        });
        // This read matters for what follows: the list is now in memory, so the toggle below
        // succeeds and only the write fails. A first read after the obstacle would make toggle()
        // give no answer, as in the test of unreadable favourites.
        QCOMPARE(favourites.of(k).size(), before.size());   // read before the obstacle comes

        // Making the object takes no lock; only the "locked" row does so below. The name must be
        // the one the store uses for its own lock, or the store would not be held up.
        QLockFile lock(path + QStringLiteral(".lock"));
        if (obstacle == u"no folder")
            writeBytes(folder, "a file, not a folder");   // even root cannot make the folder
        else if (obstacle == u"locked")
            QVERIFY(lock.tryLock(0));
        else
            QVERIFY(QDir().mkpath(path));   // a folder where the file is: unreadable even by root
        // In two of the rows there is no file to read and the bytes are empty, so whether a folder
        // stands at the path is noted as well.
        const QByteArray bytes = readBytes(path);
        const bool folderThere = QFileInfo(path).isDir();

        QVERIFY(favourites.toggle(k, channel(QStringLiteral("a"))).value());
        favourites.flush();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(words), qPrintable(said.first()));
        QCOMPARE(readBytes(path), bytes);
        QCOMPARE(QFileInfo(path).isDir(), folderThere);
        QVERIFY(favourites.contains(k, channel("a").identity));

        // The obstacle goes but nothing is retried yet. rmdir() removes only an empty folder, so
        // it also shows that the store left nothing inside.
        if (obstacle == u"no folder")
            QVERIFY(QFile::remove(folder));
        else if (obstacle == u"locked")
            lock.unlock();
        else
            QVERIFY(QDir().rmdir(path));
        QVERIFY(favourites.toggle(k, channel(QStringLiteral("b"))).value());
        favourites.flush();
        // Still the one message from before: the second write went through and the first failure
        // was not repeated.
        QCOMPARE(said.size(), 1);
        QStringList expected;
        // The change that could not be written goes out with the next one. The "locked" row ends
        // with x, a, b and the others with a, b.
        for (const QString& id : before + QStringList{"a", "b"})
            expected << channel(id).identity;
        QCOMPARE(identities(Favourites(path).of(k)), expected);
    }

    void listCacheRoundTripAndRefusals()
    {
        const ListCache cache(dir().filePath(QStringLiteral("cache/lists")));
        // A key with slashes and a question mark cannot serve as a file name as it stands, so this
        // also covers how the cache names its files.
        const QString source = QStringLiteral("playlist:https://tv.example/list.m3u?token=a/b");
        QVERIFY(!cache.load(source));

        const QDateTime readAt = QDateTime::currentDateTime();
        const CachedList list{QByteArray("#EXTM3U\n#EXTINF:-1,湖南卫视\nhttp://x/1.m3u8\n"), readAt,
                              QStringLiteral("\"v1\""), QStringLiteral("Mon, 14 Dec 2026 03:00:00 GMT")};
        QVERIFY(cache.store(source, list));
        const auto loaded = cache.load(source);
        QVERIFY(loaded);
        QCOMPARE(loaded->bytes, list.bytes);
        // QDateTime compares to the millisecond, so the record has to keep that much of the time
        // and not just whole seconds.
        QCOMPARE(loaded->readAt, readAt);
        QCOMPARE(loaded->etag, list.etag);
        QCOMPARE(loaded->lastModified, list.lastModified);
        QVERIFY(!cache.load(QStringLiteral("playlist:https://tv.example/other.m3u")));

        // Bytes that are not the ones the record vouches for (a crash between the two writes).
        const QStringList lists = QDir(dir().filePath(QStringLiteral("cache/lists"))).entryList({"*.list"});
        QCOMPARE(lists.size(), 1);
        // Only the .list file changes. The .json record still describes the earlier bytes, so the
        // two no longer agree and the cache must give nothing rather than half a list.
        writeBytes(dir().filePath(QStringLiteral("cache/lists/") + lists.first()), "#EXTM3U\n#EXTINF:-1,half");
        QVERIFY(!cache.load(source));

        // A record that is not ours is set aside.
        QVERIFY(cache.store(source, list));
        // The record has the name of the list file with another ending. The list was stored again
        // just before, so the record is the only damaged part this time. The name is copied first
        // because replace() changes the string it is called on.
        const QString record = dir().filePath(QStringLiteral("cache/lists/") + QString(lists.first()).replace(".list", ".json"));
        writeBytes(record, "garbage");
        QVERIFY(!cache.load(source));
        QCOMPARE(asideCopies(record).size(), 1);
    }

    void guideCacheRoundTripAndDamage_data()
    {
        QTest::addColumn<int>("keep");   // bytes of the file kept; -1: garbage appended
        QTest::newRow("cut in its record") << 12;
        QTest::newRow("cut in the guide") << -2;
        QTest::newRow("garbage after the end") << -1;
    }
    void guideCacheRoundTripAndDamage()
    {
        QFETCH(int, keep);
        channels::XmltvGuideBuilder builder;
        // addChannel() returns a number that stands for the channel in the calls below, both for
        // its name and for its programmes.
        const int news = builder.addChannel("news.cn");
        builder.claimName(channels::guideNameKey(QStringLiteral("新闻频道")), news);
        builder.addProgramme(news, 1000, 2000, "早间新闻");
        // No end time is given, so the round trip must also carry a programme whose end is open.
        builder.addProgramme(news, 2000, std::nullopt, "午间新闻");
        const auto guide = std::make_shared<const channels::XmltvGuide>(std::move(builder).build({true}));
        const QString address = QStringLiteral("https://tv.example/guide.xml.gz");
        const GuideCache cache(dir().filePath(QStringLiteral("cache/guides")));
        QVERIFY(!cache.load(address));
        // The key made from these channels is stored with the guide, so a later reader can tell
        // whether the guide was built for the channels it has now. The check further down shows
        // that changing just a name changes the key.
        const std::vector<channels::GuideChannel> wanted{{QStringLiteral("news.cn"), QStringLiteral("新闻频道")}};
        const CachedGuide kept{guide, QDateTime::currentDateTime(), "\"v7\"", "Mon, 14 Dec 2026 03:00:00 GMT",
                               channels::store::guideChannelsKey(wanted)};
        QVERIFY(cache.store(address, kept));

        const std::optional<CachedGuide> loaded = cache.load(address);
        QVERIFY(loaded);
        QCOMPARE(loaded->etag, kept.etag);
        QCOMPARE(loaded->lastModified, kept.lastModified);
        QCOMPARE(loaded->channelsKey, kept.channelsKey);
        QCOMPARE(loaded->guide->programmeCount(), size_t(2));
        // The id is empty, so the channel is found by its name alone. 1500 lies between 1000 and
        // 2000: the first programme is on air, and the one starting at 2000 is next.
        const channels::OnAirAndNext byName = loaded->guide->onAirAndNext(QString(), QStringLiteral("新闻频道"), 1500);
        QCOMPARE(byName.onAir->title, QStringLiteral("早间新闻"));
        QCOMPARE(byName.next->title, QStringLiteral("午间新闻"));
        QVERIFY(!cache.load(QStringLiteral("https://tv.example/other.xml")));
        QVERIFY(channels::store::guideChannelsKey({{QStringLiteral("news.cn"), QStringLiteral("新闻")}}) != kept.channelsKey);

        // A damaged file is set aside, never read as a guide.
        const QStringList files = QDir(dir().filePath(QStringLiteral("cache/guides"))).entryList({"*.guide"});
        QCOMPARE(files.size(), 1);
        const QString file = dir().filePath(QStringLiteral("cache/guides/") + files.first());
        const QByteArray whole = readBytes(file);
        // Zero or more keeps that many bytes from the start. Below zero counts from the end, so -2
        // on a file of 100 bytes keeps 98. -1 is taken by the garbage case, which is why the short
        // cut at the end is two bytes.
        writeBytes(file, keep == -1 ? whole + "xx" : whole.left(keep >= 0 ? keep : whole.size() + keep));
        QVERIFY(!cache.load(address));
        QCOMPARE(asideCopies(file).size(), 1);
    }

    void settingsRoundTripAndDefaults()
    {
        const QString path = dir().filePath(QStringLiteral("config/settings.ini"));
        // The second source has a space and Chinese characters in its path and title, and a
        // negative number, all of which have to come back unchanged from an INI file.
        const QList<ChannelSource> sources{
            {ChannelSource::Kind::Service, QStringLiteral("http://127.0.0.1:8808/"), QStringLiteral("http://127.0.0.1:8808/"), {}},
            {ChannelSource::Kind::Playlist, QStringLiteral("/home/tv/我的 列表.m3u"), QStringLiteral("http://g/x.xml.gz"), QStringLiteral("家里"), -8},
        };
        {
            Settings settings(path);
            // There is no file yet, so these four checks fix the defaults. Each value set below
            // differs from its default, so a setting that was not saved would show up after
            // reading back.
            QCOMPARE(settings.sources(), QList<ChannelSource>{});
            QVERIFY(settings.resumeLastChannel());
            QCOMPARE(settings.volume(), 100);
            QVERIFY(!settings.muted());
            settings.setSources(sources);
            settings.setCurrentSourceKey(sources[1].key());
            settings.setResumeLastChannel(false);
            settings.setVolume(35);
            settings.setMuted(true);
            settings.setWindowGeometry(QByteArray("\x01\xd9\xd0\xcb", 4));
            QVERIFY(settings.save());
        }
        Settings settings(path);
        QCOMPARE(settings.sources(), sources);
        QCOMPARE(settings.currentSourceKey(), sources[1].key());
        QVERIFY(!settings.resumeLastChannel());
        QCOMPARE(settings.volume(), 35);
        QVERIFY(settings.muted());
        QCOMPARE(settings.windowGeometry(), QByteArray("\x01\xd9\xd0\xcb", 4));

        settings.setSources({sources[1]});   // a shorter list leaves no stale entry behind
        QVERIFY(settings.save());
        QCOMPARE(Settings(path).sources(), QList<ChannelSource>{sources[1]});
    }

    void settingsReadTolerantly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("sources");
        // A volume that makes no sense is read as 100, the same as with no file, whether it is a
        // number out of range or a word.
        QTest::newRow("volume out of range") << QByteArray("[player]\nvolume=250\n") << 100 << 0;
        QTest::newRow("volume not a number") << QByteArray("[player]\nvolume=loud\n") << 100 << 0;
        // One entry of a kind the program does not know must not cost the others: of the two, the
        // playlist remains, so one source is expected.
        QTest::newRow("unknown kind skipped")
            << QByteArray("[sources]\nsize=2\n1\\kind=ftp\n1\\address=x\n2\\kind=playlist\n2\\address=/a.m3u\n") << 100 << 1;
        // Three entries come down to one: the second repeats the first and the third has no
        // address.
        QTest::newRow("duplicate and empty sources")
            << QByteArray("[sources]\nsize=3\n1\\kind=playlist\n1\\address=/a.m3u\n2\\kind=playlist\n2\\address=/a.m3u\n3\\kind=service\n") << 100 << 1;
        // The literal is split after \x7f because the E that follows is a hex digit and would be
        // read as part of the escape. The length is given because there are zero bytes inside.
        QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00[\xff\xfe", 14) << 100 << 0;
    }

    // A settings file QSettings cannot read as a whole is set aside; its sources, still whole,
    // are kept, and so is which one was current.
    void damagedSettingsKeepTheirSources()
    {
        const QString path = dir().filePath(QStringLiteral("settings.ini"));
        // The sources and the volume both stand before the broken last line, yet only the sources
        // are rescued; the volume of 30 gives way to the default.
        writeBytes(path, QByteArray("[sources]\nsize=1\n1\\kind=playlist\n1\\address=/tv/a.m3u\n"
                                    "current=playlist:/tv/a.m3u\n[player]\nvolume=30\n[\xff\xfe"));
        {
            Settings settings(path);
            QVERIFY(settings.setAsideAs().contains(QStringLiteral("settings.ini.damaged-")));
            QVERIFY(settings.sourcesSalvaged());
            QCOMPARE(settings.volume(), 100);   // the rest starts from its defaults
        }
        // Nothing above called save(), so the rescued sources can only be here if the first
        // Settings wrote them itself. This second opening finds a good file and sets nothing
        // aside, which leaves the single copy counted below.
        Settings again(path);
        QVERIFY(again.setAsideAs().isEmpty());
        QCOMPARE(again.sources().size(), 1);
        QCOMPARE(again.sources().first().address, QStringLiteral("/tv/a.m3u"));
        QCOMPARE(again.currentSourceKey(), QStringLiteral("playlist:/tv/a.m3u"));
        QCOMPARE(asideCopies(path).size(), 1);
    }

    void settingsReadTolerantly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, volume);
        QFETCH(int, sources);
        const QString path = dir().filePath(QStringLiteral("settings.ini"));
        writeBytes(path, bytes);
        Settings settings(path);
        QCOMPARE(settings.volume(), volume);
        QCOMPARE(settings.sources().size(), sources);
        // Whatever was wrong with the file, the settings must stay usable: a change made after a
        // bad read is saved and read back.
        settings.setMuted(true);
        QVERIFY(settings.save());
        QVERIFY(Settings(path).muted());
        // Bad values in a file that can be read are skipped in place; only the binary row,
        // unreadable as a whole, leaves a copy. Wrapping the name in QByteArray compares the text
        // of the tag and not two pointers.
        QCOMPARE(asideCopies(path).size(), QTest::currentDataTag() == QByteArray("binary") ? 1 : 0);
    }

private:
    // Filled from the start so that dir() has a folder to refer to even before the first init()
    // replaces it.
    std::unique_ptr<QTemporaryDir> dirHolder_ = std::make_unique<QTemporaryDir>();
    QTemporaryDir& dir() { return *dirHolder_; }
};

// Runs with a QCoreApplication and no GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
