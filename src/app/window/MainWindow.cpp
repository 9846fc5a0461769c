// The window's layout and its wiring: the controls to the channel service, the title bar's
// buttons to the window, the list to its hooks. The design table, the skin and the keyboard
// have files of their own (MainWindowDesign.cpp, MainWindowSkin.cpp, MainWindowKeyboard.cpp).
#include "app/window/MainWindow.h"

#include "app/startup/AppInfo.h"
#include "app/window/Skin.h"
#include "app/window/TitleBar.h"
#include "app/watching/Watching.h"
#include "app/window/WelcomePanel.h"
#include "app/window/WindowLayout.h"
#include "app/window/WindowPlacement.h"
#include "channels/controls/ControlsWindow.h"
#include "platform/windows/BalloonTip.h"
#include "platform/windows/ListBox.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/PictureBox.h"
#include "platform/windows/PictureButton.h"
#include "platform/windows/PictureLabel.h"
#include "platform/windows/WindowShape.h"

#include <QCheckBox>
#include <algorithm>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QCursor>
#include <QPainter>
#include <QScreen>

namespace app {

MainWindow::MainWindow(channels::AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), state_(state)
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
    welcome_ = new WelcomePanel(this);
    welcome_->hide();
    sourceBanner_ = new QLabel(状态栏2);
    sourceBanner_->setObjectName(QStringLiteral("sourceBanner"));
    QPalette bannerText = sourceBanner_->palette();
    bannerText.setColor(QPalette::WindowText, skin::text);
    sourceBanner_->setPalette(bannerText);
    sourceBanner_->hide();

    channels::ChannelControls controls;
    controls.status = 标题栏6;
    controls.listButton = 标题栏按钮_返回;
    controls.searchButton = 标题栏按钮_搜索;
    controls.listHost = 图片框1;
    controls.searchBox = 编辑框1;
    controls.player = 超文本浏览框2;
    controls.banner = 超文本浏览框1;
    controls.tip = 气球提示框1;
    service_ = std::make_unique<channels::ChannelService>(state_, std::make_unique<channels::ControlsWindow>(controls));

    bindEvents();
    bindKeyboard();
    watching_ = new Watching(*this);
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

void MainWindow::bindEvents()
{
    channels::ChannelService* service = service_.get();
    connect(标题栏按钮_返回, &QAbstractButton::clicked, service, [service] { service->startListLoad(); });
    connect(标题栏按钮_搜索, &QAbstractButton::clicked, service, [service] { service->startSearch(); });
    编辑框1->installEventFilter(this);
    // Enter in the search box does what the search button does (nothing while it is disabled).
    connect(编辑框1, &QLineEdit::returnPressed, 标题栏按钮_搜索, &QAbstractButton::click);
    // The list follows the committed text as it is typed (an input method's pre-edit is not text).
    connect(编辑框1, &QLineEdit::textChanged, service, [service](const QString& text) { service->filterAsTyped(text); });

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
    followMaximize(this);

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

QPoint MainWindow::rowMenuPosition(int32_t handle, int32_t x, int32_t y) const
{
    const platform::ListBox* list = state_.channelList.listWindow();
    if (!list || (x >= 0 && y >= 0))
        return QCursor::pos();
    for (int row = 0; row < list->count(); ++row)
        if (list->itemData(row) == handle)
            return list->client()->mapToGlobal(list->itemRect(row).bottomLeft() + QPoint(24, 0));
    return list->mapToGlobal(QPoint(0, 0));
}

void MainWindow::windowCreated()
{
    if (created_)
        return;
    created_ = true;

    标题栏2->setText(windowTitle());
    updateMaximizeButton();

    // The list window and its hooks exist before the start-up's first load adds any channel.
    state_.channelList.create(图片框1, 0, 1, true);
    channels::ChannelService* service = service_.get();
    grouplist::Hooks hooks;
    hooks.itemClick = [service](int32_t h, int32_t x, int32_t y) { service->showGuideTip(h, x, y); };
    hooks.itemDoubleClick = [service](int32_t h, int32_t x, int32_t y) { service->playChannel(h, x, y); };
    hooks.itemRightClick = [this](int32_t h, int32_t x, int32_t y) {
        emit channelMenuRequested(h, rowMenuPosition(h, x, y));
    };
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

std::array<MainWindow::Placed, 19> MainWindow::placedControls() const
{
    return {{
        {&LayoutGeometry::titleLeft, 标题栏1},
        {&LayoutGeometry::titleRight, 标题栏5},
        {&LayoutGeometry::titlePanel, 标题栏4},
        {&LayoutGeometry::titleJoint, 标题栏3},
        {&LayoutGeometry::title, 标题栏2},
        {&LayoutGeometry::titleIcon, 标题栏图标},
        {&LayoutGeometry::toolBand, 标题栏6},
        {&LayoutGeometry::searchFrame, 标题栏7},
        {&LayoutGeometry::searchButton, 标题栏按钮_搜索},
        {&LayoutGeometry::searchBox, 编辑框1},
        {&LayoutGeometry::listButton, 标题栏按钮_返回},
        {&LayoutGeometry::statusLeft, 状态栏1},
        {&LayoutGeometry::statusRight, 状态栏3},
        {&LayoutGeometry::statusMiddle, 状态栏2},
        {&LayoutGeometry::borderLeft, 边框左},
        {&LayoutGeometry::borderRight, 边框右},
        {&LayoutGeometry::banner, 超文本浏览框1},
        {&LayoutGeometry::player, 超文本浏览框2},
        {&LayoutGeometry::listHost, 图片框1},
    }};
}

void MainWindow::setVideoOnly(bool on)
{
    videoOnly_ = on;
    layoutWindow();
}

void MainWindow::layoutWindow()
{
    if (videoOnly_) {
        超文本浏览框2->setGeometry(rect());
        welcome_->setGeometry(rect());
        platform::unshapeWindow(this);
        return;
    }
    // The rules read where the controls stand now (see WindowLayout.h), so the geometry goes in
    // from the controls and back out to them.
    LayoutGeometry g;
    const auto placed = placedControls();
    for (const auto& [field, control] : placed)
        g.*field = control->geometry();
    applyLayoutRules(g, width(), height());
    for (const auto& [field, control] : placed)
        control->setGeometry(g.*field);
    welcome_->setGeometry(g.player);
    sourceBanner_->setGeometry(g.banner);
    // The status line's band runs under the search box: its words end (elided) before the box.
    const int underSearch = g.toolBand.right() - g.searchFrame.left() + 6;
    const bool sameBand = g.searchFrame.top() < g.toolBand.bottom() && g.searchFrame.bottom() > g.toolBand.top();
    标题栏6->setContentsMargins(0, 0, sameBand && g.searchFrame.left() > g.toolBand.left() ? std::max(0, underSearch) : 0, 0);

    fitMaximizedToWorkArea(this);
    platform::shapeWindow(this, roundedWindowOutline(width(), height()),
                          roundedWindowRegion(width(), height()));
    updateMaximizeButton();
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
    if (event->type() == QEvent::WindowStateChange)
        layoutWindow();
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
        // Escape empties a keyword (the whole list comes back) before it hides the guide tip.
        else if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
                 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                 && (event->type() == QEvent::ShortcutOverride ? !编辑框1->text().isEmpty()
                                                               : service_->clearSearchBox())) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
