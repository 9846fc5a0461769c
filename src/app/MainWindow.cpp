#include "app/MainWindow.h"

#include "app/AppInfo.h"

#include "app/Skin.h"
#include "app/TitleBar.h"
#include "app/WindowLayout.h"
#include "app/WindowPlacement.h"
#include "channels/ChannelControls.h"
#include "platform/BalloonTip.h"
#include "platform/web/BrowserView.h"
#include "platform/Fonts.h"
#include "platform/PictureBox.h"
#include "platform/PictureButton.h"
#include "platform/PictureLabel.h"
#include "platform/WindowShape.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindowStateChangeEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace app {

namespace {

const QString searchHint = QStringLiteral("电视频道搜索......");
const QString falseTag = QStringLiteral("假");

QFont skinFont(bool bold)
{
    return platform::makeFont(12, 0, 0, 0, bold, false, false, false, QStringLiteral("宋体"));
}

std::array<QPixmap, 3> decode(const skin::ButtonBitmaps& bitmaps, qreal ratio)
{
    std::array<QPixmap, 3> pixmaps;
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        pixmaps[i].loadFromData(bitmaps[i], "BMP");
        pixmaps[i].setDevicePixelRatio(ratio);
    }
    return pixmaps;
}

std::array<QPixmap, 3> toPixmaps(const skin::ButtonImages& images)
{
    return {QPixmap::fromImage(images[0]), QPixmap::fromImage(images[1]),
            QPixmap::fromImage(images[2])};
}

void setPictures(platform::PictureButton* button, const std::array<QPixmap, 3>& pictures)
{
    button->setPictures(pictures[0], pictures[1], pictures[2]);
}

template <typename W>
W* make(QWidget* parent, const char* name, QRect designRect)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(designRect);
    return w;
}

void setLightText(QWidget* w)
{
    QPalette palette = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(role, skin::text);
        palette.setColor(QPalette::Disabled, role, skin::text.darker(140));
    }
    w->setPalette(palette);
}

} // namespace

MainWindow::MainWindow(channels::AppState& state, QString serviceBase, QString guideBase,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      state_(state),
      serviceBase_(std::move(serviceBase)),
      guideBase_(std::move(guideBase))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(programTitle());
    // A screen with less room than the design gets a window that fits it, laid out for that size.
    const QScreen* where = QGuiApplication::screenAt(QPoint(50, 50));
    where = where ? where : QGuiApplication::primaryScreen();
    const QRect opening = openingGeometry(QRect(50, 50, designWidth, designHeight),
                                          where ? where->availableGeometry() : QRect());
    move(opening.topLeft());
    resize(opening.size());

    createControls();
    dressControls();
    stackControls();

    channels::ChannelControls controls;
    controls.status = 标题栏6;
    controls.listButton = 标题栏按钮_返回;
    controls.searchButton = 标题栏按钮_搜索;
    controls.listHost = 图片框1;
    controls.searchBox = 编辑框1;
    controls.player = 超文本浏览框2;
    controls.banner = 超文本浏览框1;
    controls.tip = 气球提示框1;
    service_ = std::make_unique<channels::ChannelService>(state_, controls);

    bindEvents();
    bindKeyboard();
    // The design geometry gives way to the layout before the window is first seen.
    layoutWindow();
}

MainWindow::~MainWindow()
{
    // The list window outlives this body (children go with the QWidget base); it must not call
    // into the service once the service is gone.
    state_.channelList.setHooks({});
    service_->shutdown();
}

void MainWindow::createControls()
{
    // Parents before their children; the stacking order is set apart in stackControls.
    标题栏4 = make<platform::PictureBox>(this, "标题栏4", {232, 0, 144, 22});
    状态栏2 = make<platform::PictureBox>(this, "状态栏2", {19, 225, 168, 24});

    选择框1 = make<QCheckBox>(标题栏4, "选择框1", {3, 3, 48, 15});
    超文本浏览框1 = make<platform::BrowserView>(状态栏2, "超文本浏览框1", {0, 2, 152, 20});
    标题栏按钮_返回 = make<platform::PictureButton>(this, "标题栏按钮_返回", {280, 24, 19, 19});
    编辑框1 = make<QLineEdit>(this, "编辑框1", {104, 28, 152, 16});
    标题栏按钮_搜索 = make<platform::PictureButton>(this, "标题栏按钮_搜索", {250, 23, 24, 17});
    标题栏7 = make<platform::PictureLabel>(this, "标题栏7", {80, 27, 170, 20});
    // The tip is a window of its own, placed at a screen point when it shows; the design's
    // place for it is only where the designer kept it.
    气球提示框1 = new platform::BalloonTip(this);
    气球提示框1->setObjectName(QStringLiteral("气球提示框1"));
    图片框1 = make<platform::PictureBox>(this, "图片框1", {184, 64, 170, 105});
    超文本浏览框2 = make<platform::BrowserView>(this, "超文本浏览框2", {3, 52, 160, 112});
    标题栏图标 = make<platform::PictureLabel>(this, "标题栏图标", {5, 0, 22, 22});
    状态栏3 = make<platform::PictureBox>(this, "状态栏3", {377, 225, 3, 24});
    状态栏1 = make<platform::PictureBox>(this, "状态栏1", {0, 227, 3, 24});
    边框右 = make<platform::PictureBox>(this, "边框右", {377, 52, 3, 32});
    边框左 = make<platform::PictureBox>(this, "边框左", {0, 52, 3, 40});
    标题栏按钮_关闭 = make<platform::PictureButton>(标题栏4, "标题栏按钮_关闭", {89, 2, 19, 17});
    标题栏按钮_最大化 = make<platform::PictureButton>(标题栏4, "标题栏按钮_最大化", {69, 2, 19, 17});
    标题栏按钮_最小化 = make<platform::PictureButton>(标题栏4, "标题栏按钮_最小化", {48, 2, 19, 17});
    标题栏3 = make<platform::PictureBox>(this, "标题栏3", {312, 0, 5, 22});
    标题栏6 = make<platform::PictureLabel>(this, "标题栏6", {5, 22, 331, 30});
    标题栏2 = make<platform::PictureLabel>(this, "标题栏2", {24, 0, 288, 22});
    标题栏5 = make<platform::PictureBox>(this, "标题栏5", {376, 0, 6, 52});
    标题栏1 = make<platform::PictureBox>(this, "标题栏1", {0, 0, 6, 52});
}

void MainWindow::dressControls()
{
    // Drawn for the screen's density: nothing of the skin is scaled up from a 1x picture.
    const skin::Pictures& pics = skin::picturesAt(devicePixelRatioF());
    using platform::PictureFit;
    auto px = [](const QImage& image) { return QPixmap::fromImage(image); };

    选择框1->setText(QStringLiteral("置顶"));
    选择框1->setFont(skinFont(false));
    选择框1->setFocusPolicy(Qt::NoFocus);
    setLightText(选择框1);

    超文本浏览框1->hide();
    超文本浏览框2->hide();
    气球提示框1->hide();

    setPictures(标题栏按钮_返回, toPixmaps(pics.listButton));
    标题栏按钮_返回->setProperty("tag", falseTag);
    标题栏按钮_返回->setToolTip(QStringLiteral("节目列表"));

    编辑框1->setText(searchHint);
    // Only a click gives the search box the focus while a list load runs (the first one starts
    // at once); the channel service lets Tab reach it again when the load ends.
    编辑框1->setFocusPolicy(Qt::ClickFocus);
    编辑框1->setFrame(false);
    编辑框1->setFont(skinFont(false));
    QPalette edit = 编辑框1->palette();
    edit.setColor(QPalette::Text, QColor(0, 96, 192));
    edit.setColor(QPalette::Base, QColor(244, 255, 255));
    编辑框1->setPalette(edit);

    setPictures(标题栏按钮_搜索, toPixmaps(pics.searchButton));
    标题栏按钮_搜索->setProperty("tag", falseTag);
    标题栏按钮_搜索->setToolTip(QStringLiteral("搜索"));

    标题栏7->setBackgroundPicture(px(pics.searchFrame), PictureFit::AtSize);
    标题栏图标->setBackgroundPicture(px(pics.logo), PictureFit::AtSize);
    图片框1->setFocusPolicy(Qt::StrongFocus);

    状态栏3->setPicture(px(pics.statusRight), PictureFit::AtSize);
    状态栏2->setPicture(px(pics.statusMiddle), PictureFit::Stretch);
    状态栏1->setPicture(px(pics.statusLeft), PictureFit::AtSize);
    边框右->setPicture(px(pics.borderRight), PictureFit::Stretch);
    边框左->setPicture(px(pics.borderLeft), PictureFit::Stretch);

    maximizePictures_ = decode(pics.maximizeButton, pics.ratio);
    restorePictures_ = decode(pics.restoreButton, pics.ratio);
    setPictures(标题栏按钮_关闭, decode(pics.closeButton, pics.ratio));
    setPictures(标题栏按钮_最大化, maximizePictures_);
    setPictures(标题栏按钮_最小化, decode(pics.minimizeButton, pics.ratio));
    标题栏按钮_最大化->setProperty("tag", falseTag);
    标题栏按钮_关闭->setToolTip(QStringLiteral("关闭"));
    标题栏按钮_最小化->setToolTip(QStringLiteral("最小化"));

    标题栏4->setPicture(px(pics.titlePanel), PictureFit::Stretch);
    标题栏3->setPicture(px(pics.titleJoint), PictureFit::AtSize);

    标题栏6->setBackgroundPicture(px(pics.toolBand), PictureFit::Stretch);
    标题栏6->setFont(skinFont(false));
    标题栏6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    标题栏6->setIndent(6);
    标题栏6->setTextShadow(skin::textShadow);
    setLightText(标题栏6);

    标题栏2->setBackgroundPicture(px(pics.titleMiddle), PictureFit::Stretch);
    标题栏2->setFont(skinFont(true));
    标题栏2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    标题栏2->setIndent(2);
    标题栏2->setTextShadow(skin::textShadow);
    setLightText(标题栏2);

    标题栏5->setPicture(px(pics.titleRight), PictureFit::AtSize);
    标题栏1->setPicture(px(pics.titleLeft), PictureFit::AtSize);
}

void MainWindow::stackControls()
{
    // Bottom to top: the skin, then what sits on it. The title's middle reaches under the
    // right end of the title bar, so the pieces to its right go above it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             标题栏2, 标题栏6, 标题栏1, 标题栏3, 标题栏4, 标题栏5, 标题栏图标, 标题栏7,
             状态栏2, 状态栏1, 状态栏3, 边框左, 边框右, 图片框1, 超文本浏览框2, 编辑框1,
             标题栏按钮_搜索, 标题栏按钮_返回})
        w->raise();
    // The check box's box and caption fit left of the minimise button it overlaps.
    for (QWidget* w : {标题栏按钮_最小化, 标题栏按钮_最大化, 标题栏按钮_关闭})
        w->raise();
}

void MainWindow::bindEvents()
{
    channels::ChannelService* service = service_.get();
    connect(标题栏按钮_返回, &QAbstractButton::clicked, service, [service] { service->startListLoad(); });
    connect(标题栏按钮_搜索, &QAbstractButton::clicked, service, [service] { service->startSearch(); });
    编辑框1->installEventFilter(this);
    // Enter in the search box does what the search button does (nothing while it is disabled).
    connect(编辑框1, &QLineEdit::returnPressed, 标题栏按钮_搜索, &QAbstractButton::click);

    connect(选择框1, &QCheckBox::clicked, this, [this](bool checked) {
        setStaysOnTop(this, checked);
        选择框1->setChecked(staysOnTop(this));
    });
    connect(标题栏按钮_关闭, &QAbstractButton::clicked, this, &MainWindow::endProgram);
    connect(标题栏按钮_最大化, &QAbstractButton::clicked, this, [this] { toggleMaximized(this); });
    connect(标题栏按钮_最小化, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(标题栏2, &platform::PictureLabel::leftButtonPressed, this,
            [this](QPoint globalPos) { startWindowMove(this, globalPos); });
    connect(标题栏2, &platform::PictureLabel::doubleClicked, this, [this] { toggleMaximized(this); });

    showOnFirstPage(超文本浏览框1);
    showOnFirstPage(超文本浏览框2);
}

void MainWindow::showOnFirstPage(platform::BrowserView* browser)
{
    // A failed load does not count: the banner is then asked for again by the next list load,
    // and the player stays dark rather than showing the engine's error page.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(browser, &platform::BrowserView::pageLoaded, this,
                          [browser, connection](bool ok) {
                              if (!ok)
                                  return;
                              browser->setVisible(true);
                              disconnect(*connection);
                          });
}

void MainWindow::windowCreated()
{
    if (created_)
        return;
    created_ = true;

    标题栏2->setText(windowTitle());
    state_.serviceBase = serviceBase_;
    state_.guideServiceBase = guideBase_;
    超文本浏览框2->setAddress(state_.serviceBase + QStringLiteral("tv/qqad.Html"));
    updateMaximizeButton();
    // The loader's first step reaches the UI thread only after this handler has returned, so
    // the list window and its hooks exist before any channel is added.
    service_->startListLoad();

    state_.channelList.create(图片框1, 0, 1, true);
    channels::ChannelService* service = service_.get();
    grouplist::Hooks hooks;
    hooks.itemClick = [service](int32_t h, int32_t x, int32_t y) { service->showGuideTip(h, x, y); };
    hooks.itemDoubleClick = [service](int32_t h, int32_t x, int32_t y) { service->playChannel(h, x, y); };
    state_.channelList.setHooks(hooks);
    state_.channelList.listWindow()->setAccessibleName(QStringLiteral("频道列表"));
    orderTabs();
    // The window's shape is the rounded one that layoutWindow gives it; there is no background
    // picture to shape it after.

    // A button fills its background from the Button role, other widgets from Window.
    QPalette box = 选择框1->palette();
    box.setColor(QPalette::Window, QColor(9, 82, 144));
    box.setColor(QPalette::Button, QColor(9, 82, 144));
    选择框1->setPalette(box);
    选择框1->setAutoFillBackground(true);

    图片框1->setFocus();
}

void MainWindow::layoutWindow()
{
    LayoutGeometry g{
        .titleLeft = 标题栏1->geometry(),
        .titleRight = 标题栏5->geometry(),
        .titlePanel = 标题栏4->geometry(),
        .titleJoint = 标题栏3->geometry(),
        .title = 标题栏2->geometry(),
        .titleIcon = 标题栏图标->geometry(),
        .toolBand = 标题栏6->geometry(),
        .searchFrame = 标题栏7->geometry(),
        .searchButton = 标题栏按钮_搜索->geometry(),
        .searchBox = 编辑框1->geometry(),
        .listButton = 标题栏按钮_返回->geometry(),
        .statusLeft = 状态栏1->geometry(),
        .statusRight = 状态栏3->geometry(),
        .statusMiddle = 状态栏2->geometry(),
        .borderLeft = 边框左->geometry(),
        .borderRight = 边框右->geometry(),
        .banner = 超文本浏览框1->geometry(),
        .player = 超文本浏览框2->geometry(),
        .listHost = 图片框1->geometry(),
    };
    applyLayoutRules(g, width(), height());
    标题栏1->setGeometry(g.titleLeft);
    标题栏5->setGeometry(g.titleRight);
    标题栏4->setGeometry(g.titlePanel);
    标题栏3->setGeometry(g.titleJoint);
    标题栏2->setGeometry(g.title);
    标题栏6->setGeometry(g.toolBand);
    标题栏7->setGeometry(g.searchFrame);
    标题栏按钮_搜索->setGeometry(g.searchButton);
    编辑框1->setGeometry(g.searchBox);
    标题栏按钮_返回->setGeometry(g.listButton);
    状态栏1->setGeometry(g.statusLeft);
    状态栏3->setGeometry(g.statusRight);
    状态栏2->setGeometry(g.statusMiddle);
    边框左->setGeometry(g.borderLeft);
    边框右->setGeometry(g.borderRight);
    超文本浏览框1->setGeometry(g.banner);
    超文本浏览框2->setGeometry(g.player);
    图片框1->setGeometry(g.listHost);

    if (isMaximized()) {
        // Maximised means the work area: the task bar stays visible. The platform window is
        // moved, not the widget: moving a maximised widget would drop its maximised state.
        const QRect workArea = screen()->availableGeometry();
        if (QWindow* handle = windowHandle(); handle && handle->geometry() != workArea)
            handle->setGeometry(workArea);
    }
    platform::shapeWindow(this, roundedWindowOutline(width(), height()),
                          roundedWindowRegion(width(), height()));
    updateMaximizeButton();
}

void MainWindow::updateMaximizeButton()
{
    setPictures(标题栏按钮_最大化, isMaximized() ? restorePictures_ : maximizePictures_);
    const QString action = isMaximized() ? QStringLiteral("还原") : QStringLiteral("最大化");
    标题栏按钮_最大化->setToolTip(action);
    标题栏按钮_最大化->setAccessibleName(action);
}

void MainWindow::endProgram()
{
    // The loop ends; shutdown then cancels any download and joins its worker.
    hide();
    QCoreApplication::exit(0);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!created_)
        windowCreated();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutWindow();
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A maximise or restore from outside (task bar, keyboard) may arrive without a size change
    // of its own; the layout keeps the geometry and the button in step with the state.
    if (event->type() == QEvent::WindowStateChange) {
        const bool wasMaximized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized;
        if (!wasMaximized && isMaximized())
            normalGeometry_ = normalGeometry();
        else if (wasMaximized && windowState() == Qt::WindowNoState)
            returnToNormalGeometry();
        layoutWindow();
    }
}

void MainWindow::returnToNormalGeometry()
{
    // The window manager puts a restored window back where it was. Without one (a bare X
    // server) nothing would, and the window would keep the work area's size after a restore.
    if (normalGeometry_.isValid() && geometry() == screen()->availableGeometry())
        setGeometry(normalGeometry_);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    endProgram();
}

void MainWindow::paintEvent(QPaintEvent*)
{
    // Seen where no control lies: the empty player before its first page, the seam above the
    // status bar.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 14, 32));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == 编辑框1) {
        if (event->type() == QEvent::FocusIn)
            service_->searchBoxFocusIn(static_cast<QFocusEvent*>(event)->reason());
        else if (event->type() == QEvent::FocusOut)
            service_->searchBoxFocusOut(static_cast<QFocusEvent*>(event)->reason());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
