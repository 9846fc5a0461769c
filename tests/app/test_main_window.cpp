// The main window on the offscreen platform: its controls as designed, the layout at several
// sizes, the window's shape, maximising, the title bar's mouse handling, always-on-top, and the
// controls' bindings to the channel service.
#include "AppTestSupport.h"

#include "app/startup/Application.h"
#include "app/window/MainWindow.h"
#include "app/window/WelcomePanel.h"
#include "app/window/Skin.h"
#include "grouplist/ControlState.h"
#include "platform/windows/BalloonTip.h"
#include "platform/windows/PictureBox.h"
#include "platform/windows/PictureButton.h"
#include "platform/windows/PictureLabel.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <memory>

using app::MainWindow;

namespace {

const QString hint = QStringLiteral("电视频道搜索......");
// What the status line says once the start-up load has failed: why, never that it loaded.
const QString loadFailed = QStringLiteral("无法连接节目列表所在的服务器！");

struct Fixture {
    channels::AppState state;
    MainWindow window{state};

    // Shows the window as the program's start does, with its first load.
    void startUp()
    {
        app::startUp(window, state, {apptest::unreachableBase, QStringLiteral("http://127.0.0.1:9/guide/")});
    }
    void showAndWait()
    {
        startUp();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Shown, active, and done with its start-up load.
    void showActiveAndIdle()
    {
        showAndWait();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        waitForIdle();
    }
    // The start-up load fails at once, is answered No and ends with its status text.
    void waitForIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!window.service().isLoading() && window.标题栏6->text() == loadFailed, 15000);
    }
};

QImage imageOf(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_RGB32); }
QImage imageOf(const QByteArray& bmp) { return QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32); }

bool showsSet(platform::PictureButton* b, const app::skin::ButtonBitmaps& set)
{
    return imageOf(b->normalPicture()) == imageOf(set[0])
        && imageOf(b->mouseOverPicture()) == imageOf(set[1])
        && imageOf(b->pressedPicture()) == imageOf(set[2]);
}

} // namespace

// The window's focus is in the list host, or in the list window it stands for in the focus
// chain (its focus proxy).
bool listHostHasFocus(const app::MainWindow& w)
{
    const QWidget* focus = w.focusWidget();
    return focus && (focus == w.图片框1 || focus == w.图片框1->focusProxy());
}

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsFollowTheDesign_data();
    void controlsFollowTheDesign();
    void windowAndTextsFollowTheDesign();
    void createdHandlerPreparesTheList();
    void layoutAtTheDesignSize();
    void layoutFollowsAnySize_data();
    void layoutFollowsAnySize();
    void maximisingFillsTheWorkAreaAndSwapsTheButton();
    void maximiseFromOutsideIsFollowed();
    void titleDragMovesOnlyARestoredWindow();
    void titleDoubleClickAndMinimise();
    void checkBoxKeepsTheWindowOnTop();
    void browsersShowFromTheirFirstLoadedPage();
    void controlsReachTheChannelService();
    void searchBoxKeepsItsKeywordAndLoadsEndInTheList();
    void keyboardReachesEveryControl();
    void everyTabStopShowsItsFocus();
    void aClosedDialogGivesTheKeyboardBack();
    void guideTipStaysBelowTheTitleBar();
};

void TestMainWindow::controlsFollowTheDesign_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("shownAtStart");
    QTest::addColumn<QString>("tag");
    const QString window = QStringLiteral("MainWindow");
    const QString none;
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    row("选择框1") << "QCheckBox" << "标题栏4" << true << none;
    row("超文本浏览框1") << "platform::BrowserView" << "状态栏2" << false << none;
    row("标题栏按钮_返回") << "platform::PictureButton" << window << true << "假";
    row("编辑框1") << "QLineEdit" << window << true << none;
    row("标题栏按钮_搜索") << "platform::PictureButton" << window << true << "假";
    row("标题栏7") << "platform::PictureLabel" << window << true << none;
    row("气球提示框1") << "platform::BalloonTip" << window << false << none;
    row("图片框1") << "platform::PictureBox" << window << true << none;
    row("超文本浏览框2") << "platform::BrowserView" << window << false << none;
    row("标题栏图标") << "platform::PictureLabel" << window << true << none;
    row("状态栏3") << "platform::PictureBox" << window << true << none;
    row("状态栏2") << "platform::PictureBox" << window << true << none;
    row("状态栏1") << "platform::PictureBox" << window << true << none;
    row("边框右") << "platform::PictureBox" << window << true << none;
    row("边框左") << "platform::PictureBox" << window << true << none;
    row("标题栏按钮_关闭") << "platform::PictureButton" << "标题栏4" << true << none;
    row("标题栏按钮_最大化") << "platform::PictureButton" << "标题栏4" << true << "假";
    row("标题栏按钮_最小化") << "platform::PictureButton" << "标题栏4" << true << none;
    row("标题栏4") << "platform::PictureBox" << window << true << none;
    row("标题栏3") << "platform::PictureBox" << window << true << none;
    row("标题栏6") << "platform::PictureLabel" << window << true << none;
    row("标题栏2") << "platform::PictureLabel" << window << true << none;
    row("标题栏5") << "platform::PictureBox" << window << true << none;
    row("标题栏1") << "platform::PictureBox" << window << true << none;
}

void TestMainWindow::controlsFollowTheDesign()
{
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(bool, shownAtStart);
    QFETCH(QString, tag);
    Fixture f;
    QCOMPARE(f.window.findChildren<QWidget*>(QString::fromUtf8(QTest::currentDataTag())).size(), 1);
    auto* w = f.window.findChild<QWidget*>(QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(w->inherits(kind.toLatin1()));
    QCOMPARE(w->parent()->objectName(), parent);
    QCOMPARE(!w->isHidden(), shownAtStart);
    QVERIFY(w->isEnabled());
    QCOMPARE(w->property("tag").toString(), tag);
}

void TestMainWindow::windowAndTextsFollowTheDesign()
{
    Fixture f;
    MainWindow& w = f.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("澄屿网络电视 V2.0.8"));
    QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w.geometry(), QRect(50, 50, 745, 585));
    QCOMPARE(w.选择框1->text(), QStringLiteral("置顶"));
    QCOMPARE(w.编辑框1->text(), hint);
    QCOMPARE(w.编辑框1->palette().color(QPalette::Text), QColor(0, 96, 192));
    QCOMPARE(w.编辑框1->palette().color(QPalette::Base), QColor(244, 255, 255));
    // The title face must hold the title's Chinese characters, bold, on the dark skin in light.
    QVERIFY(w.标题栏2->font().bold());
    for (QChar c : QStringLiteral("澄屿网络电视"))
        QVERIFY(QFontMetrics(w.标题栏2->font()).inFont(c));
    QVERIFY(w.标题栏2->palette().color(QPalette::WindowText).lightness() > 200);
    QVERIFY(w.标题栏6->palette().color(QPalette::WindowText).lightness() > 200);
    QVERIFY(showsSet(w.标题栏按钮_最大化, app::skin::pictures().maximizeButton));
}

void TestMainWindow::createdHandlerPreparesTheList()
{
    Fixture f;
    QVERIFY(!f.window.hasRunCreated());
    QVERIFY(!f.state.channelList.listWindow());
    MainWindow& w = f.window;
    f.startUp();
    QVERIFY(w.hasRunCreated());
    // The handler's last step, before the first load takes the list host's focus away.
    QVERIFY(listHostHasFocus(w));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.标题栏2->text(), w.windowTitle());
    QCOMPARE(f.state.serviceBase, apptest::unreachableBase);
    QCOMPARE(f.state.guideServiceBase, QStringLiteral("http://127.0.0.1:9/guide/"));
    QCOMPARE(w.超文本浏览框2->address(), apptest::unreachableBase + "tv/qqad.Html");

    QCOMPARE(f.state.channelList.hostWindow(), static_cast<QWidget*>(w.图片框1));
    QVERIFY(f.state.channelList.listWindow());
    QCOMPARE(f.state.channelList.listWindow()->parentWidget(), static_cast<QWidget*>(w.图片框1));
    const grouplist::ControlState* s = f.state.channelList.state();
    QVERIFY(s);
    QCOMPARE(s->sizeMode, 1);
    QVERIFY(s->enlargeSelected);
    QCOMPARE(s->backColor, 0x00FFFFFF);
    // Click: the guide tip; double click: play; right click (and the Menu key): the row's menu.
    QVERIFY(s->itemClickHook && s->itemDoubleClickHook && s->itemRightClickHook);
    QVERIFY(!s->groupClickHook && !s->groupDoubleClickHook && !s->rowEnterHook && !s->rowLeaveHook
            && !s->serviceIconClickHook);
    QSignalSpy menu(&w, &app::MainWindow::channelMenuRequested);
    s->itemRightClickHook(4321, -1, -1);   // from a key: no pointer position
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.first().first().toInt(), 4321);

    QCOMPARE(w.选择框1->palette().color(w.选择框1->backgroundRole()), QColor(9, 82, 144));
    QVERIFY(w.选择框1->autoFillBackground());
    QCOMPARE(w.编辑框1->text(), hint);
    // The start-up load disables the focused list host; the search box must not get the focus
    // (and drop its hint) from that.
    f.waitForIdle();
    QVERIFY(!w.编辑框1->hasFocus());
    QCOMPARE(w.编辑框1->text(), hint);

    // Showing again (always-on-top re-shows the window) does not run the handler again.
    const auto* list = f.state.channelList.listWindow();
    w.hide();
    w.show();
    QCOMPARE(f.state.channelList.listWindow(), list);
}

void TestMainWindow::layoutAtTheDesignSize()
{
    Fixture f;
    MainWindow& w = f.window;
    int bandBottom = 0;
    for (QWidget* piece : {static_cast<QWidget*>(w.标题栏1), static_cast<QWidget*>(w.标题栏2),
                           static_cast<QWidget*>(w.标题栏3), static_cast<QWidget*>(w.标题栏4),
                           static_cast<QWidget*>(w.标题栏5), static_cast<QWidget*>(w.标题栏6)}) {
        QCOMPARE(piece->y() >= 0, true);
        bandBottom = std::max(bandBottom, piece->geometry().bottom() + 1);
    }
    QCOMPARE(bandBottom, 52);
    QCOMPARE(w.标题栏7->pos(), QPoint(519, 27));
    QCOMPARE(w.超文本浏览框2->geometry(), QRect(3, 52, 569, 507));
    QCOMPARE(w.图片框1->geometry(), QRect(572, 52, 170, 507));
    QCOMPARE(w.状态栏2->y(), 561);
    QCOMPARE(w.标题栏2->geometry(), QRect(27, 0, 739, 22));
    QCOMPARE(w.标题栏4->geometry(), QRect(629, 0, 110, 22));
    QCOMPARE(w.编辑框1->geometry(), QRect(536, 28, 152, 16));
    QCOMPARE(w.标题栏按钮_搜索->geometry(), QRect(689, 27, 24, 17));
    QCOMPARE(w.标题栏按钮_返回->geometry(), QRect(718, 27, 19, 19));
    QCOMPARE(w.超文本浏览框1->geometry(), QRect(3, 2, 739, 20));
    QCOMPARE(w.标题栏图标->geometry(), QRect(5, 0, 22, 22));
}

void TestMainWindow::layoutFollowsAnySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("design") << QSize(745, 585);
    QTest::newRow("larger") << QSize(1024, 700);
    QTest::newRow("smaller") << QSize(600, 420);
}

void TestMainWindow::layoutFollowsAnySize()
{
    QFETCH(QSize, size);
    Fixture f;
    f.showAndWait();
    MainWindow& w = f.window;
    w.resize(size);
    const int W = size.width(), H = size.height();
    QTRY_COMPARE(w.size(), size);

    // The status bar is the bottom 24 pixels, end to end.
    for (QWidget* piece : {static_cast<QWidget*>(w.状态栏1), static_cast<QWidget*>(w.状态栏2),
                           static_cast<QWidget*>(w.状态栏3)}) {
        QCOMPARE(piece->y(), H - 24);
        QCOMPARE(piece->height(), 24);
    }
    QCOMPARE(w.状态栏1->x(), 0);
    QCOMPARE(w.状态栏2->geometry().left(), w.状态栏1->geometry().right() + 1);
    QCOMPARE(w.状态栏3->geometry().left(), w.状态栏2->geometry().right() + 1);
    QCOMPARE(w.状态栏3->geometry().right(), W - 1);

    // The list keeps 170 pixels against the right border; the player takes the rest.
    const QRect player = w.超文本浏览框2->geometry();
    const QRect list = w.图片框1->geometry();
    QCOMPARE(list.width(), 170);
    QCOMPARE(list.right() + 1, w.边框右->x());
    QCOMPARE(w.边框右->geometry().right(), W - 1);
    QCOMPARE(player.left(), w.边框左->geometry().right() + 1);
    QCOMPARE(player.right() + 1, list.left());
    QCOMPARE(player.width(), W - 3 - 3 - 170);
    QCOMPARE(player.top(), 52);
    QCOMPARE(list.top(), 52);
    QCOMPARE(player.height(), H - 24 - 30 - 24);
    QCOMPARE(list.height(), player.height());
    QCOMPARE(w.边框左->geometry(), QRect(0, 52, 3, H - 24 - 52));

    // The search band keeps its place from the right end; the list window fills its host.
    QCOMPARE(w.标题栏7->pos(), QPoint(W - 6 - 220, 27));
    QCOMPARE(w.标题栏5->geometry(), QRect(W - 6, 0, 6, 52));
    QCOMPARE(w.标题栏按钮_返回->geometry().right(), W - 6 - 220 + 170 + 24 + 5 + 18);
    QTRY_COMPARE(f.state.channelList.listWindow()->size(), list.size());
    // The status line's words end before the search band that stands over its own band.
    const QRect words = w.标题栏6->contentsRect().translated(w.标题栏6->pos());
    QVERIFY2(words.right() < w.标题栏7->x(), qPrintable(QStringLiteral("%1 / %2").arg(words.right()).arg(w.标题栏7->x())));
    QVERIFY(words.width() > 100);

    // The shape: corners cut by a 5 x 5 ellipse, one pixel beyond the window right and below.
    const QRegion mask = w.mask();
    QCOMPARE(mask.boundingRect(), QRect(0, 0, W + 1, H + 1));
    for (QPoint cut : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(W - 1, 0), QPoint(0, H - 1),
                       QPoint(W, H)})
        QVERIFY2(!mask.contains(cut), qPrintable(QStringLiteral("%1,%2").arg(cut.x()).arg(cut.y())));
    for (QPoint kept : {QPoint(2, 0), QPoint(0, 2), QPoint(W - 1, H - 1), QPoint(W / 2, H / 2),
                        QPoint(W, H / 2), QPoint(W / 2, H)})
        QVERIFY2(mask.contains(kept), qPrintable(QStringLiteral("%1,%2").arg(kept.x()).arg(kept.y())));
    f.waitForIdle();
}

void TestMainWindow::maximisingFillsTheWorkAreaAndSwapsTheButton()
{
    Fixture f;
    f.showAndWait();
    MainWindow& w = f.window;
    const auto& pics = app::skin::pictures();
    const QRect workArea = w.screen()->availableGeometry();

    QTest::mouseClick(w.标题栏按钮_最大化, Qt::LeftButton);
    QTRY_VERIFY(w.isMaximized());
    QTRY_COMPARE(w.geometry(), workArea);
    QVERIFY(showsSet(w.标题栏按钮_最大化, pics.restoreButton));
    QCOMPARE(w.图片框1->geometry(), QRect(workArea.width() - 173, 52, 170, workArea.height() - 78));
    QCOMPARE(w.mask().boundingRect(), QRect(0, 0, workArea.width() + 1, workArea.height() + 1));

    QTest::mouseClick(w.标题栏按钮_最大化, Qt::LeftButton);
    QTRY_VERIFY(!w.isMaximized());
    QTRY_COMPARE(w.size(), QSize(745, 585));
    QVERIFY(showsSet(w.标题栏按钮_最大化, pics.maximizeButton));
    QCOMPARE(w.图片框1->geometry(), QRect(572, 52, 170, 507));
    f.waitForIdle();
}

void TestMainWindow::maximiseFromOutsideIsFollowed()
{
    Fixture f;
    f.showAndWait();
    MainWindow& w = f.window;
    const auto& pics = app::skin::pictures();
    // As a task bar or a keyboard shortcut would: through the window system, not the button.
    w.windowHandle()->showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QTRY_VERIFY(showsSet(w.标题栏按钮_最大化, pics.restoreButton));
    QTRY_COMPARE(w.geometry(), w.screen()->availableGeometry());
    w.windowHandle()->showNormal();
    QTRY_VERIFY(!w.isMaximized());
    QTRY_VERIFY(showsSet(w.标题栏按钮_最大化, pics.maximizeButton));
    f.waitForIdle();
}

void TestMainWindow::titleDragMovesOnlyARestoredWindow()
{
    // The offscreen platform has no window manager to move the window; the window then follows
    // the mouse itself, which is what is checked here.
    Fixture f;
    f.showAndWait();
    MainWindow& w = f.window;
    const QPoint start = w.pos();
    QTest::mousePress(w.标题栏2, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(w.标题栏2, QPoint(160, 40));
    QTest::mouseRelease(w.标题栏2, Qt::LeftButton, {}, QPoint(160, 40));
    QTRY_COMPARE(w.pos(), start + QPoint(60, 30));
    // After the release the window no longer follows the mouse.
    QTest::mouseMove(w.标题栏2, QPoint(10, 10));
    QCOMPARE(w.pos(), start + QPoint(60, 30));

    w.showMaximized();
    QTRY_COMPARE(w.geometry(), w.screen()->availableGeometry());
    // Pressed elsewhere than before, so that the press does not make a double click.
    QTest::mousePress(w.标题栏2, Qt::LeftButton, {}, QPoint(300, 12));
    QTest::mouseMove(w.标题栏2, QPoint(400, 60));
    QTest::mouseRelease(w.标题栏2, Qt::LeftButton, {}, QPoint(400, 60));
    QVERIFY(w.isMaximized());
    QCOMPARE(w.geometry(), w.screen()->availableGeometry());
    f.waitForIdle();
}

void TestMainWindow::titleDoubleClickAndMinimise()
{
    Fixture f;
    f.showAndWait();
    MainWindow& w = f.window;
    QTest::mouseDClick(w.标题栏2, Qt::LeftButton, {}, QPoint(50, 10));
    QTRY_VERIFY(w.isMaximized());
    QTest::mouseDClick(w.标题栏2, Qt::LeftButton, {}, QPoint(50, 10));
    QTRY_VERIFY(!w.isMaximized());
    QTRY_COMPARE(w.size(), QSize(745, 585));

    QTest::mouseClick(w.标题栏按钮_最小化, Qt::LeftButton);
    QTRY_VERIFY(w.isMinimized());
    f.waitForIdle();
}

void TestMainWindow::checkBoxKeepsTheWindowOnTop()
{
    Fixture f;
    f.showAndWait();
    MainWindow& w = f.window;
    w.move(120, 80);
    QTRY_COMPARE(w.pos(), QPoint(120, 80));
    const QRect before = w.geometry();

    QTest::mouseClick(w.选择框1, Qt::LeftButton);
    QVERIFY(w.选择框1->isChecked());
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(w.isVisible());
    QTRY_COMPARE(w.geometry(), before);

    QTest::mouseClick(w.选择框1, Qt::LeftButton);
    QVERIFY(!w.选择框1->isChecked());
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QTRY_COMPARE(w.geometry(), before);

    // A maximised window stays maximised.
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QTest::mouseClick(w.选择框1, Qt::LeftButton);
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTRY_VERIFY(w.isVisible() && w.isMaximized());
    QTRY_COMPARE(w.geometry(), w.screen()->availableGeometry());
    f.waitForIdle();
}

void TestMainWindow::browsersShowFromTheirFirstLoadedPage()
{
    Fixture f;
    f.showAndWait();
    MainWindow& w = f.window;
    for (platform::BrowserView* browser : {w.超文本浏览框1, w.超文本浏览框2}) {
        emit browser->pageLoaded(false);
        QVERIFY(browser->isHidden());
        emit browser->pageLoaded(true);
        QVERIFY(browser->isVisible());
        emit browser->pageLoaded(false);
        QVERIFY(browser->isVisible());
    }
    f.waitForIdle();
}

void TestMainWindow::controlsReachTheChannelService()
{
    Fixture f;
    f.showActiveAndIdle();
    MainWindow& w = f.window;
    QVERIFY(w.标题栏按钮_返回->isEnabled() && w.标题栏按钮_搜索->isEnabled());

    // The search box clears itself on focus and shows its hint again when left empty.
    w.编辑框1->setFocus();
    QTRY_COMPARE(w.编辑框1->text(), QString());
    w.图片框1->setFocus();
    QTRY_COMPARE(w.编辑框1->text(), hint);

    // Searching for the hint asks for a keyword instead.
    auto& asked = apptest::askedMessages();
    asked.clear();
    QTest::mouseClick(w.标题栏按钮_搜索, Qt::LeftButton);
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked.first().text, QStringLiteral("请输入您要搜索的电视频道名称！"));

    // The list button loads the list again: the unreachable service ends in the retry question.
    asked.clear();
    QTest::mouseClick(w.标题栏按钮_返回, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 15000);
    QCOMPARE(asked.first().title, QStringLiteral("无法连接节目列表所在的服务器！"));
    f.waitForIdle();

    // Enter in the search box searches like the button does.
    asked.clear();
    w.编辑框1->setFocus();
    QTest::keyClicks(w.编辑框1, QStringLiteral("CCTV"));
    QTest::keyClick(w.编辑框1, Qt::Key_Return);
    QTRY_VERIFY(w.标题栏6->text().contains(QStringLiteral("CCTV")));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 15000);
    f.waitForIdle();
    QCOMPARE(w.编辑框1->text(), QStringLiteral("CCTV"));
}

void TestMainWindow::searchBoxKeepsItsKeywordAndLoadsEndInTheList()
{
    Fixture f;
    f.showActiveAndIdle();
    MainWindow& w = f.window;
    QVERIFY(listHostHasFocus(w));

    w.编辑框1->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(w.编辑框1->text(), QString());
    QTest::keyClicks(w.编辑框1, QStringLiteral("CCTV"));

    // The box's context menu takes the focus and gives it back: neither is the person
    // leaving or entering the box, so Paste would insert into the keyword.
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(w.编辑框1, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(w.编辑框1, &in);
    QCOMPARE(w.编辑框1->text(), QStringLiteral("CCTV"));

    // A load (here through the list button) ends with the keyboard in the list, not in the
    // search box, which keeps its keyword.
    QTest::mouseClick(w.标题栏按钮_返回, Qt::LeftButton);
    QTRY_VERIFY(w.service().isLoading());
    f.waitForIdle();
    QVERIFY(listHostHasFocus(w));
    QCOMPARE(w.编辑框1->text(), QStringLiteral("CCTV"));
}

// Tab walks search box, search button, list button, list, then the window's own buttons and
// round again; F5 reloads, Ctrl+F goes to the search box, Escape hides the tip; every picture
// button has a tool tip and an accessible name.
void TestMainWindow::keyboardReachesEveryControl()
{
    Fixture f;
    f.showActiveAndIdle();
    MainWindow& w = f.window;
    QStringList walk;
    w.编辑框1->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 9; ++i) {
        QWidget* focus = QApplication::focusWidget();
        walk << (focus == w.图片框1->focusProxy() ? w.图片框1->objectName() : focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(walk, (QStringList{"编辑框1", "标题栏按钮_搜索", "标题栏按钮_返回", "图片框1", "选择框1",
                                "标题栏按钮_最小化", "标题栏按钮_最大化", "标题栏按钮_关闭", "编辑框1"}));
    // Over the player, the welcome panel's two buttons follow the list.
    w.welcomePanel()->show();
    walk.clear();
    w.图片框1->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 4; ++i) {
        QWidget* focus = QApplication::focusWidget();
        walk << (focus == w.图片框1->focusProxy() ? w.图片框1->objectName() : focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(walk, (QStringList{"图片框1", "welcomeAddPlaylist", "welcomeSources", "选择框1"}));
    w.welcomePanel()->hide();

    for (platform::PictureButton* b : {w.标题栏按钮_搜索, w.标题栏按钮_返回, w.标题栏按钮_最小化, w.标题栏按钮_最大化,
                                       w.标题栏按钮_关闭}) {
        QVERIFY2(!b->toolTip().isEmpty() && !b->accessibleName().isEmpty(), qPrintable(b->objectName()));
    }

    w.图片框1->setFocus();
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.编辑框1));
    w.气球提示框1->showTip(w.mapToGlobal(QPoint(600, 100)), QStringLiteral("提示"), -1);
    QTest::keyClick(w.编辑框1, Qt::Key_Escape);
    QVERIFY(!w.气球提示框1->isVisible());

    QSignalSpy loads(&w.service(), &channels::ChannelService::listLoadFinished);
    QTest::keyClick(&w, Qt::Key_F5);
    QVERIFY(loads.wait(15000));
    f.waitForIdle();
    QVERIFY(listHostHasFocus(w));
}

// The 置顶 box on the dark title bar, and the list while it has no row, show a frame of their
// own when Tab brings the keyboard to them; the list's rows show it themselves.
void TestMainWindow::everyTabStopShowsItsFocus()
{
    Fixture f;
    f.showActiveAndIdle();
    MainWindow& w = f.window;
    auto* boxFrame = w.findChild<QWidget*>(QStringLiteral("选择框1FocusFrame"));
    auto* listFrame = w.findChild<QWidget*>(QStringLiteral("图片框1FocusFrame"));
    QVERIFY(boxFrame && listFrame);

    QCOMPARE(w.state().channelList.listWindow()->count(), 0);   // the start-up load read nothing
    w.编辑框1->setFocus(Qt::TabFocusReason);
    QVERIFY(!boxFrame->isVisible() && !listFrame->isVisible());
    w.图片框1->setFocus(Qt::TabFocusReason);
    QVERIFY(listFrame->isVisible());
    QCOMPARE(listFrame->geometry(), w.图片框1->geometry());
    w.选择框1->setFocus(Qt::TabFocusReason);
    QVERIFY(boxFrame->isVisible() && !listFrame->isVisible());
    QVERIFY(w.选择框1->geometry().contains(boxFrame->geometry()));
    // The frame is seen: light on the dark title bar.
    const QImage shot = w.grab().toImage();
    const QPoint corner = boxFrame->geometry().topLeft() + w.标题栏4->pos();
    QVERIFY2(shot.pixelColor(corner).lightness() > 160, qPrintable(shot.pixelColor(corner).name()));

    // The video reached by Tab (its web view's own widget takes the focus), framed over the picture.
    auto* videoFrame = w.findChild<QWidget*>(QStringLiteral("超文本浏览框2FocusFrame"));
    QVERIFY(videoFrame);
    w.超文本浏览框2->show();
    w.标题栏按钮_关闭->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.标题栏按钮_关闭, Qt::Key_Tab);
    QVERIFY(videoFrame->isVisible());
    QCOMPARE(videoFrame->geometry(), w.超文本浏览框2->geometry());

    // A list with rows marks its own.
    w.state().channelList.addGroup(QStringLiteral("频道"));
    w.图片框1->setFocus(Qt::TabFocusReason);
    QVERIFY(!boxFrame->isVisible() && !listFrame->isVisible());
}

// A dialog that closes leaves the keyboard where it was before it opened, also when the window
// moved it meanwhile.
void TestMainWindow::aClosedDialogGivesTheKeyboardBack()
{
    Fixture f;
    f.showActiveAndIdle();
    MainWindow& w = f.window;
    QWidget* list = w.图片框1->focusProxy();
    list->setFocus(Qt::TabFocusReason);
    QDialog dialog(&w);
    auto* field = new QLineEdit(&dialog);
    dialog.open();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    w.编辑框1->setFocus();   // the window's own focus moves while the dialog is open
    dialog.reject();
    QTRY_COMPARE(QApplication::focusWidget(), list);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Over the top rows of the list the guide tip goes below the pointer, never over the title bar
// and its buttons (the close button among them); anywhere it stays inside the window.
void TestMainWindow::guideTipStaysBelowTheTitleBar()
{
    Fixture f;
    f.showActiveAndIdle();
    MainWindow& w = f.window;
    platform::BalloonTip* tip = w.气球提示框1;
    const QString html = QStringLiteral("<DIV align=center><b><font color=red>双击播放:CCTV-1 综合</font></b><br><hr>"
                                        "<font color=white>\r\n正在播放：\n08:00 朝闻天下\r\n\r\n即将播放：\n09:00 新闻"
                                        "</font></DIV>");
    const int titleBottom = w.标题栏4->geometry().bottom() + 1;
    const QRect titleBar(w.mapToGlobal(QPoint(0, 0)), QSize(w.width(), titleBottom));
    const QRect inside = QRect(w.mapToGlobal(QPoint(0, titleBottom)), QSize(w.width(), w.height() - titleBottom))
                             .intersected(w.screen()->availableGeometry());
    const QRect list(w.图片框1->mapToGlobal(QPoint(0, 0)), w.图片框1->size());
    for (int y : {list.top() + 10, list.top() + 40, list.center().y(), list.bottom() - 10}) {
        const QPoint anchor(list.left() + 60, y);
        tip->showTip(anchor, html, -1);
        QVERIFY(tip->isVisible());
        const QRect at = tip->geometry();
        QVERIFY2(!at.intersects(titleBar) && inside.contains(at),
                 qPrintable(QStringLiteral("at y %1: %2,%3 %4x%5").arg(y).arg(at.x()).arg(at.y()).arg(at.width())
                                .arg(at.height())));
        QCOMPARE(tip->arrowTip(), anchor);
    }
}

TV_APP_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
