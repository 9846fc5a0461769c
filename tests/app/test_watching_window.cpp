// Watching in the real window on the offscreen platform: full screen and back to exactly the
// window as it was (maximised or not), Ctrl+Down left to the search box while one types there,
// the information over the video as a screen reader gets it, 节目单 by keys, and the sound by
// keys and the video's menu, kept in the settings file.
#include "AppTestSupport.h"

#include "app/startup/Application.h"
#include "app/watching/ActionRegistry.h"
#include "app/watching/ChannelSwitcher.h"
#include "app/watching/FullScreen.h"
#include "app/watching/KeyMap.h"
#include "app/window/MainWindow.h"
#include "app/watching/OnScreenInfo.h"
#include "app/watching/ProgrammeListDialog.h"
#include "app/watching/Sound.h"
#include "app/watching/VideoMenu.h"
#include "channels/store/Settings.h"
#include "app/watching/Watching.h"
#include "channels/AvatarLogo.h"
#include "channels/watching/DisplayText.h"
#include "platform/windows/BalloonTip.h"
#include "platform/windows/PictureBox.h"
#include "platform/web/BrowserView.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWebEngineView>

using app::MainWindow;

namespace {

struct Fixture {
    channels::AppState state;
    MainWindow window{state};

    void showIdle()
    {
        app::startUp(window, state, {apptest::unreachableBase, QStringLiteral("http://127.0.0.1:9/guide/")});
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        QTRY_VERIFY_WITH_TIMEOUT(!window.service().isLoading(), 15000);
    }
    // The channels laid out by a load of a playlist of these rows (group, name), in list order.
    QTemporaryDir dir;
    QList<int32_t> showPlaylist(const QList<std::pair<QString, QString>>& rows)
    {
        QByteArray m3u = "#EXTM3U\n";
        for (const auto& [group, name] : rows)
            m3u += "#EXTINF:-1 group-title=\"" + group.toUtf8() + "\"," + name.toUtf8() + "\nhttp://127.0.0.1:9/"
                + QByteArray::number(qHash(name)) + ".m3u8\n";
        const QString path = dir.filePath(QStringLiteral("list.m3u"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(m3u) != m3u.size())
            return {};
        file.close();
        app::startUp(window, state, {apptest::unreachableBase, QStringLiteral("http://127.0.0.1:9/guide/"), path});
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        QApplication::setActiveWindow(&window);
        QElapsedTimer waited;
        waited.start();
        while ((window.service().isLoading() || state.channelList.listedElements().empty()) && waited.elapsed() < 15000)
            QTest::qWait(20);
        QList<int32_t> handles;
        for (const grouplist::GroupListBox::ListedElement& e : state.channelList.listedElements())
            if (!e.isGroup)
                handles << e.handle;
        return handles;
    }
    // Two groups of two channels, closed, as a load leaves them.
    QList<int32_t> showChannels()
    {
        const QString a = QStringLiteral("甲"), b = QStringLiteral("乙");
        const QList<int32_t> handles = showPlaylist({{a, a + u'1'}, {a, a + u'2'}, {b, b + u'1'}, {b, b + u'2'}});
        Q_ASSERT(handles.size() == 4);
        return handles;
    }
};

} // namespace

class TestWatchingWindow : public QObject {
    Q_OBJECT
private slots:
    void fullScreenAndBack_data();
    void fullScreenAndBack();
    void channelKeysLeaveTheSearchBoxAlone();
    void keysComeFromOneMap_data();
    void keysComeFromOneMap();
    void everyBindingIsOneActionsKey();
    void theHelpSheetShowsTheMap();
    void keysWhileThePageHasTheKeyboard();
    void informationOverTheVideoIsRead();
    void informationShowsTheNameWholeAboveTheNote();
    void aChannelInTwoGroupsIsOneChannel();
    void programmeListByKeys();
    void soundByKeysKeptInSettings();
    void soundChangedAtQuitIsKept();
    void videoMenuItems();
    void aFailureIsSaidOverTheVideoInFullScreen();
};

void TestWatchingWindow::fullScreenAndBack_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("from a window") << false;
    QTest::newRow("from a maximised window") << true;
}

void TestWatchingWindow::fullScreenAndBack()
{
    QFETCH(bool, maximised);
    Fixture f;
    f.showIdle();
    MainWindow& w = f.window;
    w.setGeometry(80, 70, 700, 540);
    if (maximised) {
        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
    }
    const QRect before = w.geometry();
    const QRect normal = maximised ? w.normalGeometry() : before;
    app::FullScreen& fullScreen = w.watching().fullScreen();

    fullScreen.enter();
    QTRY_COMPARE(w.geometry(), w.screen()->geometry());
    QVERIFY(w.isFullScreen());
    QCOMPARE(w.超文本浏览框2->geometry(), w.rect());
    QVERIFY(!w.图片框1->isVisible());
    QVERIFY(!w.编辑框1->isVisible());
    QVERIFY(w.videoOnly());

    // Escape, wherever the keyboard is in the window.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!fullScreen.isOn());
    QTRY_COMPARE(w.isMaximized(), maximised);
    QTRY_COMPARE(w.geometry(), before);
    QVERIFY(w.图片框1->isVisible());
    QVERIFY(w.编辑框1->isVisible());
    if (maximised) {
        // The place it had before the maximise is still known to a restore.
        w.showNormal();
        QTRY_COMPARE(w.geometry(), normal);
    }
}

void TestWatchingWindow::channelKeysLeaveTheSearchBoxAlone()
{
    Fixture f;
    MainWindow& w = f.window;
    const QList<int32_t> channels = f.showChannels();
    QSignalSpy played(&w.service(), &channels::ChannelService::channelPlayed);

    w.编辑框1->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(w.编辑框1->hasFocus());
    QTest::keyClick(w.编辑框1, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(w.编辑框1, Qt::Key_Backspace);
    QCOMPARE(played.count(), 0);

    // From the list: the first channel, then across the group to the next, selected and shown.
    w.图片框1->setFocus(Qt::OtherFocusReason);
    QWidget* list = w.focusWidget();
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(played.count(), 3);
    QCOMPARE(played.at(2).at(0).toInt(), channels[2]);
    grouplist::ItemInfo selected;
    QVERIFY(f.state.channelList.getSelectedItemInfo(selected));
    QCOMPARE(selected.handle, channels[2]);
    // Backspace: the one before.
    QTest::keyClick(list, Qt::Key_Backspace);
    QCOMPARE(played.last().at(0).toInt(), channels[1]);
    // Page keys belong to the list while it has the keyboard.
    QTest::keyClick(list, Qt::Key_PageDown);
    QCOMPARE(played.count(), 4);
}

void TestWatchingWindow::keysComeFromOneMap_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("actions");   // tried in this order
    using A = app::KeyAction;
    QTest::newRow("Ctrl+Down: the next channel") << int(Qt::Key_Down) << int(Qt::ControlModifier) << QList<int>{int(A::NextChannel)};
    QTest::newRow("Down: the sound") << int(Qt::Key_Down) << 0 << QList<int>{int(A::VolumeDown)};
    QTest::newRow("Escape: the number, full screen, the tip")
        << int(Qt::Key_Escape) << 0 << QList<int>{int(A::CancelNumber), int(A::LeaveFullScreen), int(A::CloseTip)};
    QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QList<int>{int(A::CommitNumber)};
    QTest::newRow("the keypad's 7") << int(Qt::Key_7) << int(Qt::KeypadModifier) << QList<int>{int(A::Digit)};
    QTest::newRow("Shift+Down: nothing") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << QList<int>{};
}

// Each key is bound once, in the map, and the window's shortcuts and menus take theirs from it.
void TestWatchingWindow::keysComeFromOneMap()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, actions);
    QList<int> found;
    for (const app::KeyBinding* binding : app::bindingsOf(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))))
        found << int(binding->action);
    QCOMPARE(found, actions);
    QCOMPARE(app::keyOf(app::KeyAction::ToggleFavourite), QKeySequence(Qt::CTRL | Qt::Key_D));
}

// Every binding is a key of its action, and no key is two actions' shortcuts: Qt's machinery
// gives a key that two enabled shortcuts share to neither.
void TestWatchingWindow::everyBindingIsOneActionsKey()
{
    Fixture f;
    f.showIdle();
    const app::ActionRegistry& actions = f.window.actions();
    QMap<QKeySequence, QAction*> owners;
    for (const app::KeyBinding& binding : app::keyMap()) {
        QAction* action = actions.action(binding.action);
        QCOMPARE(action->text(), binding.words);
        if (!app::carriedByShortcut(binding.place)) {
            const auto& video = actions.videoKeys(binding.action);
            QVERIFY(std::find(video.begin(), video.end(), &binding) != video.end());
            continue;
        }
        const QKeySequence key(binding.key);
        QVERIFY(action->shortcuts().contains(key));
        QVERIFY2(owners.value(key, action) == action, qPrintable(key.toString()));
        owners.insert(key, action);
    }
}

// F1 opens 快捷键, which says every binding of the map under its place.
void TestWatchingWindow::theHelpSheetShowsTheMap()
{
    Fixture f;
    f.showIdle();
    MainWindow& w = f.window;
    QStringList seen;
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget* sheet = QApplication::activeModalWidget();
        QCOMPARE(sheet->windowTitle(), QStringLiteral("快捷键"));
        auto* tree = sheet->findChild<QTreeWidget*>(QStringLiteral("快捷键列表"));
        QVERIFY(tree);
        for (int top = 0; top < tree->topLevelItemCount(); ++top)
            for (int row = 0; row < tree->topLevelItem(top)->childCount(); ++row) {
                const QTreeWidgetItem* item = tree->topLevelItem(top)->child(row);
                seen << item->text(0) + u'=' + item->text(1);
            }
        if (const QByteArray folder = qgetenv("TV_SCREENSHOTS"); !folder.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(folder));
            sheet->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/keys-help.png"));
        }
        QTest::keyClick(sheet, Qt::Key_Escape);
    });
    QTest::keyClick(&w, Qt::Key_F1);
    QVERIFY(!QApplication::activeModalWidget());
    for (const app::KeyBinding& binding : app::keyMap())
        QVERIFY2(std::any_of(seen.begin(), seen.end(), [&](const QString& row) { return row.endsWith(u'=' + binding.words); }),
                 qPrintable(binding.words));
    QVERIFY2(seen.filter(QStringLiteral("=下一个频道")).join(u'\n').contains(QStringLiteral("Ctrl+↓")), qPrintable(seen.join(u'\n')));
    QVERIFY(seen.contains(QStringLiteral("0–9=输入频道号")));
}

// The page's engine takes the keyboard when the video is clicked, and claims the editing keys
// (arrows, Page Up/Down, Backspace) for a page that has nothing to edit: the viewer's keys, the
// window's shortcuts among them, still do what they do there.
void TestWatchingWindow::keysWhileThePageHasTheKeyboard()
{
    Fixture f;
    MainWindow& w = f.window;
    const QList<int32_t> channels = f.showChannels();
    QSignalSpy played(&w.service(), &channels::ChannelService::channelPlayed);
    w.service().playChannel(channels[0], 0, 0);
    QCOMPARE(played.count(), 1);
    QWidget* page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = [&]() -> QWidget* {
        for (auto* view : w.超文本浏览框2->findChildren<QWebEngineView*>())
            if (view->isVisible() && view->focusProxy())
                return view->focusProxy();
        return nullptr;
    }()), 15000);
    page->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), page);
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    const auto playing = [&] { return played.last().at(0).toInt(); };

    press(Qt::Key_PageDown);
    QCOMPARE(playing(), channels[1]);
    press(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(playing(), channels[2]);
    press(Qt::Key_Backspace);
    QCOMPARE(playing(), channels[1]);
    press(Qt::Key_PageUp);
    QCOMPARE(playing(), channels[0]);
    const int level = w.watching().sound().level();
    press(Qt::Key_Down);
    QCOMPARE(w.watching().sound().level(), level - 5);

    // A number typed and taken at once; Escape gives up the next, and only then is the tip's.
    press(Qt::Key_4);
    press(Qt::Key_Return);
    QCOMPARE(playing(), channels[3]);
    press(Qt::Key_2);
    QVERIFY(w.watching().switcher().enteringNumber());
    w.气球提示框1->show();
    press(Qt::Key_Escape);
    QVERIFY(!w.watching().switcher().enteringNumber());
    QVERIFY(w.气球提示框1->isVisible());
    press(Qt::Key_Escape);
    QVERIFY(!w.气球提示框1->isVisible());
    // In full screen the number still goes first, then full screen.
    w.watching().fullScreen().enter();
    press(Qt::Key_2);
    press(Qt::Key_Escape);
    QVERIFY(!w.watching().switcher().enteringNumber());
    QVERIFY(w.watching().fullScreen().isOn());
    press(Qt::Key_Escape);
    QVERIFY(!w.watching().fullScreen().isOn());
    page->setFocus(Qt::MouseFocusReason);

    // The window's own shortcuts: F5 reads the list again, Ctrl+F goes to the search box.
    QCOMPARE(QApplication::focusWidget(), page);
    press(Qt::Key_F5);
    QVERIFY(w.service().isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!w.service().isLoading(), 15000);
    page->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.编辑框1->hasFocus());
    QCOMPARE(played.count(), 6);
}

void TestWatchingWindow::informationOverTheVideoIsRead()
{
    Fixture f;
    MainWindow& w = f.window;
    const QList<int32_t> channels = f.showChannels();
    w.watching().switcher().play(channels[3]);
    app::OnScreenInfo& info = w.watching().info();
    QVERIFY(info.isVisible());
    QCOMPARE(info.geometry(), w.超文本浏览框2->geometry());
    QVERIFY(info.accessibleName().startsWith(QStringLiteral("4 乙2")));

    // A number that names no channel says so.
    w.watching().fullScreen().enter();
    QTest::keyClick(&w, Qt::Key_9);
    QCOMPARE(info.cornerText(), QStringLiteral("9-"));
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(info.cornerText(), QStringLiteral("没有这个频道"));
    QVERIFY(info.accessibleName().startsWith(QStringLiteral("没有这个频道")));
    QTest::keyClick(&w, Qt::Key_2);
    QTest::keyClick(&w, Qt::Key_Return);
    grouplist::ItemInfo selected;
    QVERIFY(f.state.channelList.getSelectedItemInfo(selected));
    QCOMPARE(selected.handle, channels[1]);
    w.watching().fullScreen().leave();
}

// The name over the video is cut at its end only when it does not fit (the tooltip and the
// reader keep it, as far as names are shown at all), and the card stands above the page's note.
void TestWatchingWindow::informationShowsTheNameWholeAboveTheNote()
{
    Fixture f;
    MainWindow& w = f.window;
    const QString group = QStringLiteral("测试流");
    const QList<int32_t> rows = f.showPlaylist({{group, QStringLiteral("CCTV-1 AC-3")}, {group, QString(300, u'长')}});
    QCOMPARE(rows.size(), 2);
    const int32_t ac3 = rows[0];
    const int32_t lengthy = rows[1];
    app::OnScreenInfo& info = w.watching().info();

    w.watching().switcher().play(ac3);
    QCOMPARE(info.shownLines().value(0), QStringLiteral("1  CCTV-1 AC-3"));
    QCOMPARE(info.toolTip(), QStringLiteral("CCTV-1 AC-3"));
    const QRect clear = info.channelArea();
    info.setVideoNote(QStringLiteral("此频道的声音格式（AC-3）无法播放"));
    QVERIFY(info.noteBand() >= 12 + 21);
    QVERIFY2(info.channelArea().bottom() < info.height() - info.noteBand(),
             qPrintable(QStringLiteral("card to %1, note from %2").arg(info.channelArea().bottom())
                            .arg(info.height() - info.noteBand())));
    info.setVideoNote({});
    QCOMPARE(info.channelArea(), clear);

    w.watching().switcher().play(lengthy);
    const QString shown = info.shownLines().value(0);
    QVERIFY2(shown.startsWith(QStringLiteral("2  长")) && shown.endsWith(u'…') && shown.size() < 100, qPrintable(shown));
    const QString whole = QString(channels::displayLimit, u'长') + u'…';
    QCOMPARE(info.toolTip(), whole);
    QVERIFY(info.accessibleName().startsWith(QStringLiteral("2 ") + whole));
}

// A channel listed in a second group has its one number there too, and channel up passes over
// its second row rather than play it again.
void TestWatchingWindow::aChannelInTwoGroupsIsOneChannel()
{
    Fixture f;
    MainWindow& w = f.window;
    grouplist::GroupListBox& list = f.state.channelList;
    const QString a = QStringLiteral("甲"), b = QStringLiteral("乙");
    // 甲1 甲2 | 乙1 乙2 | 甲2 again, last in the list
    const QList<int32_t> channels =
        f.showPlaylist({{a, a + u'1'}, {a, a + u'2'}, {b, b + u'1'}, {b, b + u'2'}, {QStringLiteral("丙"), a + u'2'}});
    QCOMPARE(channels.size(), 5);
    grouplist::ItemInfo again;
    QVERIFY(list.getItemInfo(channels[4], again));
    app::ChannelSwitcher& switcher = w.watching().switcher();

    QCOMPARE(switcher.numberOf(again.handle), 2);
    QCOMPARE(switcher.numberOf(channels[3]), 4);
    switcher.play(again.handle);
    QVERIFY(w.watching().info().accessibleName().startsWith(QStringLiteral("2 甲2")));

    switcher.play(channels[3]);
    switcher.step(1);
    grouplist::ItemInfo selected;
    QVERIFY(list.getSelectedItemInfo(selected));
    QCOMPARE(selected.handle, channels[0]);
}

void TestWatchingWindow::programmeListByKeys()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    std::vector<channels::Programme> programmes;
    for (int day = -1; day <= 2; ++day)
        for (int hour = 6; hour < 24; hour += 3)
            programmes.push_back({today.addDays(day).addSecs(hour * 3600).toSecsSinceEpoch(), std::nullopt,
                                  QStringLiteral("节目 %1").arg(hour)});
    app::ProgrammeListDialog dialog(QStringLiteral("CCTV-1 综合"));
    dialog.setProgrammes(programmes, now);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.model()->rowCount(), 4);
    const QModelIndex current = dialog.view()->currentIndex();
    QVERIFY(current.isValid());
    const bool early = QTime::currentTime() < QTime(6, 0);
    if (!early) {
        // Today's programme on air, marked.
        QCOMPARE(current.parent().row(), 1);
        QVERIFY(dialog.model()->itemFromIndex(current.siblingAtColumn(1))->text().endsWith(QStringLiteral("（正在播放）")));
    }
    if (const QByteArray folder = qgetenv("TV_SCREENSHOTS"); !folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/programme-list.png"));
    }
    // The keys walk the list; Escape closes it.
    QTest::keyClick(dialog.view(), Qt::Key_Down);
    QVERIFY(dialog.view()->currentIndex() != current);
    QTest::keyClick(dialog.view(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

void TestWatchingWindow::soundByKeysKeptInSettings()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        channels::store::Settings kept(file);
        kept.setVolume(73);
        kept.save();
    }
    channels::store::Settings settings(file);
    Fixture f;
    f.showIdle();
    MainWindow& w = f.window;
    app::Sound& sound = w.watching().sound();
    sound.keepIn(settings);
    platform::BrowserView* player = w.超文本浏览框2;
    QCOMPARE(player->volume(), 0.73);
    QVERIFY(f.window.watching().info().cornerText().isEmpty());   // what was kept is not news

    // On the video (full screen): Down lands on the step below, Up goes back; the level shows.
    w.watching().fullScreen().enter();
    QTest::keyClick(&w, Qt::Key_Down);
    QCOMPARE(sound.level(), 70);
    QTest::keyClick(&w, Qt::Key_Up);
    QCOMPARE(sound.level(), 75);
    QCOMPARE(w.watching().info().cornerText(), QStringLiteral("音量 75"));
    QTest::keyClick(&w, Qt::Key_M);
    QVERIFY(player->isMuted());
    QCOMPARE(w.watching().info().cornerText(), QStringLiteral("静音"));
    w.watching().fullScreen().leave();

    // Out of the video Up and M are the list's; the volume keys work anywhere, and a change of
    // level is heard.
    w.编辑框1->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(w.编辑框1->hasFocus());
    QTest::keyClick(w.编辑框1, Qt::Key_M);
    QVERIFY(player->isMuted());
    QTest::keyClick(w.编辑框1, Qt::Key_VolumeUp);
    QVERIFY(!player->isMuted());
    QCOMPARE(sound.level(), 80);
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(w.编辑框1, Qt::Key_VolumeDown);
    QCOMPARE(sound.level(), 0);
    QTest::keyClick(w.编辑框1, Qt::Key_VolumeMute);
    QVERIFY(player->isMuted());

    // Written down a moment after the last change.
    QTRY_VERIFY_WITH_TIMEOUT(channels::store::Settings(file).muted(), 3000);
    QCOMPARE(channels::store::Settings(file).volume(), 0);
}

// A change made just before the window goes is written on the way out, though the player that
// heard it goes before the sound does.
void TestWatchingWindow::soundChangedAtQuitIsKept()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    channels::store::Settings settings(file);
    {
        Fixture f;
        f.showIdle();
        app::Sound& sound = f.window.watching().sound();
        sound.keepIn(settings);
        sound.setLevel(35);
        QTRY_COMPARE(sound.level(), 35);
    }
    QCOMPARE(channels::store::Settings(file).volume(), 35);
}

void TestWatchingWindow::videoMenuItems()
{
    Fixture f;
    f.showIdle();
    MainWindow& w = f.window;
    QMenu menu;
    app::addWatchingItems(menu, w.watching());
    QMap<QString, QAction*> items;
    for (QAction* action : menu.actions())
        items.insert(action->text(), action);
    QVERIFY(items.contains(QStringLiteral("音量：100")));
    // Nothing plays: nothing to list or show.
    QVERIFY(!items.value(QStringLiteral("节目单"))->isEnabled());
    QVERIFY(!items.value(QStringLiteral("显示频道信息"))->isEnabled());

    QMenu* levels = items.value(QStringLiteral("音量：100"))->menu();
    for (QAction* action : levels->actions())
        if (action->text() == u"25")
            action->trigger();
    QCOMPARE(w.watching().sound().level(), 25);

    items.value(QStringLiteral("全屏"))->trigger();
    QVERIFY(w.watching().fullScreen().isOn());
    QMenu again;
    app::addWatchingItems(again, w.watching());
    for (QAction* action : again.actions())
        if (action->text() == u"全屏")
            QVERIFY(action->isChecked());
    w.watching().fullScreen().leave();

    // The keys the menu shows are the ones that do it (I on the video).
    if (const QByteArray folder = qgetenv("TV_SCREENSHOTS"); !folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        menu.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/video-menu.png"));
    }
    const QKeySequence full = items.value(QStringLiteral("全屏"))->shortcut();
    QCOMPARE(full, QKeySequence(Qt::Key_F11));
    QCOMPARE(items.value(QStringLiteral("显示频道信息"))->shortcut(), QKeySequence(Qt::Key_I));
    QTest::keySequence(&w, full);
    QVERIFY(w.watching().fullScreen().isOn());
    QTest::keySequence(&w, full);
    QVERIFY(!w.watching().fullScreen().isOn());
}

void TestWatchingWindow::aFailureIsSaidOverTheVideoInFullScreen()
{
    Fixture f;
    f.showIdle();
    MainWindow& w = f.window;
    app::OnScreenInfo& info = w.watching().info();
    const platform::StreamState failed{platform::StreamPhase::Failed, QStringLiteral("HTTP 状态 404"), {}};
    // In the window the status line says it.
    emit w.超文本浏览框2->streamStateChanged(failed);
    QVERIFY(info.cornerText().isEmpty());
    w.watching().fullScreen().enter();
    emit w.超文本浏览框2->streamStateChanged({platform::StreamPhase::Buffering, {}, {}});
    QVERIFY(info.cornerText().isEmpty());
    emit w.超文本浏览框2->streamStateChanged(failed);
    QVERIFY2(info.cornerText().contains(QStringLiteral("HTTP 状态 404")), qPrintable(info.cornerText()));
    w.watching().fullScreen().leave();
}

TV_APP_TEST_MAIN(TestWatchingWindow)
#include "test_watching_window.moc"
