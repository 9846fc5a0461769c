// The window's sources as a person meets them: only a source that gave a list is remembered, a
// switch leaves nothing of the last source in the player, a group row is no favourite, a
// favourite that cannot be written is said, names from outside are shown as written, and stores
// that cannot be read are said in the status bar.
#include "AppTestSupport.h"

#include "support/LoopbackServer.h"

#include "app/startup/Application.h"
#include "app/sources/ChannelSources.h"
#include "app/window/MainWindow.h"
#include "app/window/WelcomePanel.h"
#include "channels/ServiceTexts.h"
#include "channels/playback/StatusLine.h"
#include "channels/store/Favourites.h"
#include "channels/store/Settings.h"
#include "channels/store/StorePaths.h"
#include "platform/windows/PictureButton.h"
#include "platform/windows/PictureLabel.h"
#include "platform/web/BrowserView.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using app::ChannelSources;
using app::MainWindow;
using channels::store::ChannelSource;
namespace texts = channels::texts;

namespace {

using namespace std::chrono_literals;

const QByteArray playlist = QByteArrayLiteral(
    "#EXTM3U\n#EXTINF:-1 tvg-id=\"a\" group-title=\"新闻\",甲台\nhttp://127.0.0.1:9/a.m3u8\n"
    "#EXTINF:-1 tvg-id=\"b\" group-title=\"新闻\",乙台\nhttp://127.0.0.1:9/b.m3u8\n");

ChannelSource playlistSource(const QString& address, const QString& title = {})
{
    return {ChannelSource::Kind::Playlist, address, {}, title};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The window as main() makes it for a person, with settings in a folder of the test's own.
struct Fixture {
    explicit Fixture(const QString& settingsFile, const ChannelSource& start)
        : settings(settingsFile), sources(new ChannelSources(window, settings, {start, true}, /*attended=*/true))
    {
        platform::HttpOptions quick;
        quick.connectTimeout = 2s;
        quick.stallTimeout = 1s;
        window.service().setHttpOptions(quick);
        app::startUp(window, state, ChannelSources::startSettings(start));
    }
    bool waitForLoad()
    {
        QSignalSpy finished(&window.service(), &channels::ChannelService::listLoadFinished);
        return window.service().isLoading() ? finished.wait(20000) : true;
    }
    bool open(const ChannelSource& source)
    {
        QSignalSpy finished(&window.service(), &channels::ChannelService::listLoadFinished);
        sources->open(source);
        return finished.wait(20000);
    }
    QString banner() const { return window.sourceBanner()->isVisible() ? window.sourceBanner()->text() : QString(); }
    void screenshot(const QString& name)
    {
        if (const QByteArray folder = qgetenv("TV_SCREENSHOTS"); !folder.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            window.grab().save(QString::fromLocal8Bit(folder) + u'/' + name + QStringLiteral(".png"));
        }
    }

    channels::AppState state;
    MainWindow window{state};
    channels::store::Settings settings;
    ChannelSources* sources;   // the window's child
};

} // namespace

class TestChannelSources : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    tvtest::LoopbackServer server_;
    QString good_, other_, hanging_, picture_;

private slots:
    void initTestCase()
    {
        server_.route("/good.m3u", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(playlist.constData(), size_t(playlist.size()), "audio/x-mpegurl");
        });
        server_.route("/other.m3u", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(playlist.constData(), size_t(playlist.size()), "audio/x-mpegurl");
        });
        server_.silent("/hang.m3u");
        server_.start();
        good_ = server_.base() + QStringLiteral("good.m3u");
        other_ = server_.base() + QStringLiteral("other.m3u");
        hanging_ = server_.base() + QStringLiteral("hang.m3u");
        picture_ = dir_.filePath(QStringLiteral("照片.jpg"));
        QByteArray noise("\xFF\xD8\xFF\xE0", 4);
        for (int i = 0; i < 8192; ++i)
            noise += char((i * 7919 + i / 3) % 256);
        writeFile(picture_, noise);
    }
    void cleanupTestCase() { server_.stop(); }

    // A file that is no playlist, or a server that never answers, never becomes the source the
    // program starts with; the last good one stays.
    void onlyASourceThatGaveAListIsRemembered()
    {
        const QString file = dir_.filePath(QStringLiteral("remember.ini"));
        Fixture f(file, playlistSource(good_));
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.settings.currentSourceKey(), playlistSource(good_).key());

        QVERIFY(f.open(playlistSource(picture_)));
        QCOMPARE(f.window.标题栏6->text(), texts::notPlaylist(QStringLiteral("照片.jpg")));
        f.screenshot(QStringLiteral("refused-file"));
        QVERIFY(f.open(playlistSource(hanging_)));
        server_.release();

        channels::store::Settings saved(file);
        QCOMPARE(saved.currentSourceKey(), playlistSource(good_).key());
        QStringList keys;
        for (const ChannelSource& source : saved.sources())
            keys << source.key();
        QVERIFY(!keys.contains(playlistSource(picture_).key()));
        QVERIFY(!keys.contains(playlistSource(hanging_).key()));
    }

    // The player keeps nothing of the source left behind: blank under our panel.
    void switchingSourcesClearsThePlayer()
    {
        Fixture f(dir_.filePath(QStringLiteral("switch.ini")), playlistSource(good_));
        QVERIFY(f.waitForLoad());
        grouplist::GroupListBox& list = f.state.channelList;
        f.window.service().playChannel(list.findItemByName(QStringLiteral("甲台")), 0, 0);
        QVERIFY(f.window.超文本浏览框2->address().contains(QStringLiteral("a.m3u8")));
        QVERIFY(!f.window.welcomePanel()->isVisible());

        QVERIFY(f.open(playlistSource(other_)));
        QCOMPARE(f.window.超文本浏览框2->address(), QStringLiteral("about:blank"));
        QVERIFY(f.window.welcomePanel()->isVisible());
    }

    // Ctrl+D and the row menu act on channels only.
    void aGroupRowIsNoFavourite()
    {
        Fixture f(dir_.filePath(QStringLiteral("group.ini")), playlistSource(good_));
        QVERIFY(f.waitForLoad());
        grouplist::GroupListBox& list = f.state.channelList;
        list.selectItem(list.findGroupByName(QStringLiteral("新闻")));
        QTest::keyClick(&f.window, Qt::Key_D, Qt::ControlModifier);
        f.sources->toggleFavourite(list.findGroupByName(QStringLiteral("新闻")));
        const auto kept = [&] {
            QStringList names;
            for (const channels::store::ChannelRef& c :
                 channels::store::Favourites(channels::store::favouritesFile()).of(playlistSource(good_).key()))
                names << c.name;
            return names;
        };
        QVERIFY(kept().isEmpty());
        f.sources->toggleFavourite(list.findItemByName(QStringLiteral("乙台")));
        // Written behind: the channel once it is out, and nothing of the group before it.
        QTRY_COMPARE(kept(), QStringList{QStringLiteral("乙台")});
    }

    // A menu shows the key that does what its item does, and that key does it: Ctrl+O in the
    // list button's menu (which Shift+F10 opens there), Ctrl+D in a row's.
    void aMenusKeyIsTheKeyThatWorks()
    {
        Fixture f(dir_.filePath(QStringLiteral("menukeys.ini")), playlistSource(good_));
        QVERIFY(f.waitForLoad());
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The player page, loaded out of sight after the list, shows itself when it is in and
        // moves the focus as it does: the keys below are pressed once it has.
        QTRY_VERIFY_WITH_TIMEOUT(f.window.超文本浏览框2->isVisible(), 15000);
        QApplication::setActiveWindow(&f.window);
        QMap<QString, QKeySequence> shown;
        const auto readMenu = [&] {
            QTimer::singleShot(0, &f.window, [&] {
                QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                for (QAction* item : menu->actions())
                    if (!item->shortcut().isEmpty())
                        shown.insert(item->text(), item->shortcut());
                menu->close();
            });
        };
        readMenu();
        f.window.标题栏按钮_返回->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.window.标题栏按钮_返回, Qt::Key_F10, Qt::ShiftModifier);
        const QKeySequence open = shown.value(QStringLiteral("打开播放列表(&O)…"));
        QCOMPARE(open, QKeySequence(Qt::CTRL | Qt::Key_O));

        grouplist::GroupListBox& list = f.state.channelList;
        const int32_t channel = list.findItemByName(QStringLiteral("甲台"));
        readMenu();
        f.sources->showChannelMenu(channel, QPoint(20, 20));
        const auto isFavourite = [&] {
            for (const channels::store::ChannelRef& kept :
                 channels::store::Favourites(channels::store::favouritesFile()).of(playlistSource(good_).key()))
                if (kept.name == QStringLiteral("甲台"))
                    return true;
            return false;
        };
        QVERIFY(!isFavourite());
        const QKeySequence favourite = shown.value(QStringLiteral("加入收藏(&F)"));
        QCOMPARE(favourite, QKeySequence(Qt::CTRL | Qt::Key_D));

        list.expandGroup(list.findGroupByName(QStringLiteral("新闻")));
        QVERIFY(list.selectItem(channel) >= 0);
        QApplication::setActiveWindow(&f.window);   // a closed menu leaves none on this platform
        QTRY_COMPARE(QApplication::activeWindow(), &f.window);
        QTest::keySequence(&f.window, favourite);
        QTRY_VERIFY(isFavourite());
        QString opened;
        QTimer::singleShot(0, &f.window, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            opened = QApplication::activeModalWidget()->windowTitle();
            QApplication::activeModalWidget()->close();
        });
        QApplication::setActiveWindow(&f.window);
        QTest::keySequence(&f.window, open);
        QCOMPARE(opened, QStringLiteral("打开播放列表"));

        // The channel stays selected in the list laid out anew: the key takes it out again.
        QTRY_VERIFY(!f.window.service().isLoading());
        QApplication::setActiveWindow(&f.window);
        QTest::keySequence(&f.window, favourite);
        QTRY_VERIFY(!isFavourite());
    }

    // A favourite whose write fails is said on the status line, and stays said once the list
    // laid out again for it stands.
    void aFavouriteThatCannotBeWrittenIsSaid()
    {
        Fixture f(dir_.filePath(QStringLiteral("unwritable.ini")), playlistSource(good_));
        QVERIFY(f.waitForLoad());
        const QString path = channels::store::favouritesFile();
        QFile::remove(path);   // an earlier test's
        QVERIFY(QDir().mkpath(path));   // read already, and now a folder: unreadable even by root
        QSignalSpy laidOut(&f.window.service(), &channels::ChannelService::listLoadFinished);
        f.sources->toggleFavourite(f.state.channelList.findItemByName(QStringLiteral("乙台")));
        const QString words = QStringLiteral("无法保存收藏：无法读取 ") + path;
        QTRY_COMPARE(f.window.service().statusLine().text(), words);
        QTRY_VERIFY(!laidOut.isEmpty());
        QCOMPARE(f.window.service().statusLine().text(), words);
        QVERIFY(QDir().rmdir(path));
    }

    // A name that looks like markup is shown as written: no picture read from disk, no bold.
    void outsideTextIsShownAsWritten()
    {
        const QString title = QStringLiteral("<img src='file:///etc/x.png'><b>粗</b>");
        Fixture f(dir_.filePath(QStringLiteral("plain.ini")), playlistSource(good_, title));
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.window.sourceBanner()->textFormat(), Qt::PlainText);
        QVERIFY(f.window.sourceBanner()->text().endsWith(title));
        QCOMPARE(f.window.标题栏6->textFormat(), Qt::PlainText);
    }

    // A damaged settings file is set aside and said in the status bar; its sources stay.
    void damagedSettingsAreSaid()
    {
        const QString file = dir_.filePath(QStringLiteral("damaged/settings.ini"));
        writeFile(file, QByteArray("[sources]\nsize=1\n1\\kind=playlist\n1\\address=") + good_.toUtf8()
                            + "\ncurrent=playlist:" + good_.toUtf8() + "\n[window]\n[\xff\xfe");
        Fixture f(file, playlistSource(good_));
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.settings.sources().size(), 1);
        QVERIFY2(f.banner().startsWith(QStringLiteral("设置文件已损坏，已另存为 settings.ini.damaged-"))
                     && f.banner().endsWith(QStringLiteral("已保留频道来源，其余使用默认设置")),
                 qPrintable(f.banner()));
        f.screenshot(QStringLiteral("damaged-settings"));
    }
};

TV_APP_TEST_MAIN(TestChannelSources)
#include "test_channel_sources.moc"
