// The main window on a 1024 x 768 screen at a display scale of 2 (run with QT_SCALE_FACTOR=2 on
// an offscreen screen of that size): 512 x 384 logical pixels, less than the design's 745 x 585.
// The window opens fitted to the screen, laid out for that size, with its skin drawn for the
// density.
#include "AppTestSupport.h"

#include "app/startup/Application.h"
#include "app/window/MainWindow.h"
#include "app/window/Skin.h"
#include "platform/windows/PictureBox.h"
#include "platform/windows/PictureButton.h"
#include "platform/windows/PictureLabel.h"

#include <QScreen>

using app::MainWindow;

class TestSmallDenseScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensFittedAndLaidOutForTheScreen();
    void skinIsDrawnForTheDensity();
};

void TestSmallDenseScreen::initTestCase()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    QCOMPARE(screen->availableGeometry(), QRect(0, 0, 512, 384));
}

void TestSmallDenseScreen::opensFittedAndLaidOutForTheScreen()
{
    channels::AppState state;
    MainWindow w(state);
    QCOMPARE(w.geometry(), QRect(0, 0, 512, 384));
    app::startUp(w, state, {apptest::unreachableBase, apptest::unreachableBase});
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.geometry(), QRect(0, 0, 512, 384));

    // The layout rules at 512 x 384: the list keeps 170 pixels against the right border, the
    // player takes the rest, the status bar is the bottom 24 pixels, the search band keeps its
    // place from the right end.
    QCOMPARE(w.图片框1->geometry(), QRect(512 - 3 - 170, 52, 170, 384 - 24 - 30 - 24));
    QCOMPARE(w.超文本浏览框2->geometry(), QRect(3, 52, 512 - 6 - 170, 384 - 24 - 30 - 24));
    QCOMPARE(w.状态栏2->geometry(), QRect(3, 384 - 24, 512 - 6, 24));
    QCOMPARE(w.标题栏7->pos(), QPoint(512 - 6 - 220, 27));
    QCOMPARE(w.标题栏5->geometry(), QRect(512 - 6, 0, 6, 52));
    QTRY_VERIFY_WITH_TIMEOUT(!w.service().isLoading(), 15000);
}

// What the window shows is the skin's 2x set, pixel for pixel: the logo as the window draws it
// is the 44 x 44 picture drawn at that density, nowhere scaled.
void TestSmallDenseScreen::skinIsDrawnForTheDensity()
{
    channels::AppState state;
    MainWindow w(state);
    app::startUp(w, state, {apptest::unreachableBase, apptest::unreachableBase});
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const app::skin::Pictures& dense = app::skin::picturesAt(2);

    QCOMPARE(w.标题栏图标->backgroundPicture().devicePixelRatio(), 2.0);
    QCOMPARE(w.标题栏图标->backgroundPicture().toImage().convertToFormat(QImage::Format_RGB32),
             dense.logo.convertToFormat(QImage::Format_RGB32));
    for (platform::PictureButton* b : {w.标题栏按钮_最小化, w.标题栏按钮_最大化, w.标题栏按钮_关闭}) {
        QCOMPARE(b->normalPicture().devicePixelRatio(), 2.0);
        QCOMPARE(b->normalPicture().deviceIndependentSize(), QSizeF(19, 17));
    }

    const QImage shown = w.grab(w.标题栏图标->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(44, 44));
    QCOMPARE(shown, dense.logo.convertToFormat(QImage::Format_RGB32));
    QTRY_VERIFY_WITH_TIMEOUT(!w.service().isLoading(), 15000);
}

TV_APP_TEST_MAIN(TestSmallDenseScreen)
#include "test_small_dense_screen.moc"
