#pragma once
// The program's only window: frameless, drawn by its own skin, with the player on the left, the
// channel list on the right, the search band under the title and a status bar with a banner.
// The controls keep the names of the window design, as members and as object names.

#include "app/window/WindowLayout.h"
#include "channels/AppState.h"
#include "channels/ChannelService.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace platform {
class BalloonTip;
class BrowserView;
class PictureBox;
class PictureButton;
class PictureLabel;
}

namespace app {

class ActionRegistry;
class Watching;
class WelcomePanel;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int designWidth = 745;
    static constexpr int designHeight = 585;

    // The start-up (Application.h) gives the state its addresses and starts the first load.
    explicit MainWindow(channels::AppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    channels::ChannelService& service() { return *service_; }
    channels::AppState& state() { return state_; }

    // The controls of the window design, in its order.
    QCheckBox* 选择框1 = nullptr;
    platform::BrowserView* 超文本浏览框1 = nullptr;
    platform::PictureButton* 标题栏按钮_返回 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    platform::PictureButton* 标题栏按钮_搜索 = nullptr;
    platform::PictureLabel* 标题栏7 = nullptr;
    platform::BalloonTip* 气球提示框1 = nullptr;
    platform::PictureBox* 图片框1 = nullptr;
    platform::BrowserView* 超文本浏览框2 = nullptr;
    platform::PictureLabel* 标题栏图标 = nullptr;
    platform::PictureBox* 状态栏3 = nullptr;
    platform::PictureBox* 状态栏2 = nullptr;
    platform::PictureBox* 状态栏1 = nullptr;
    platform::PictureBox* 边框右 = nullptr;
    platform::PictureBox* 边框左 = nullptr;
    platform::PictureButton* 标题栏按钮_关闭 = nullptr;
    platform::PictureButton* 标题栏按钮_最大化 = nullptr;
    platform::PictureButton* 标题栏按钮_最小化 = nullptr;
    platform::PictureBox* 标题栏4 = nullptr;
    platform::PictureBox* 标题栏3 = nullptr;
    platform::PictureLabel* 标题栏6 = nullptr;
    platform::PictureLabel* 标题栏2 = nullptr;
    platform::PictureBox* 标题栏5 = nullptr;
    platform::PictureBox* 标题栏1 = nullptr;

    // Over the player while there is nothing to play (ChannelSources says when).
    WelcomePanel* welcomePanel() const { return welcome_; }
    // In the banner's place while the channels come from a playlist, whose server has no banner
    // for us: the product and the source's name.
    QLabel* sourceBanner() const { return sourceBanner_; }
    // Full screen, the information over the video, the channel keys (Watching.h).
    Watching& watching() const { return *watching_; }
    // Every key binding, as the window's actions (ActionRegistry.h).
    ActionRegistry& actions() const { return *actions_; }

    // The window's created handler; runs once, when the window is first shown: the channel list
    // in its host, with its hooks.
    void windowCreated();
    // The size-changed handler: places every control for the present size and shapes the window.
    void layoutWindow();
    // Shows the restore pictures on the maximise button exactly while the window is maximised.
    void updateMaximizeButton();
    bool hasRunCreated() const { return created_; }
    // Full screen shows the video alone: the player fills the window and the layout rules rest
    // until it ends (FullScreen.h hides the rest and remembers the window as it was).
    void setVideoOnly(bool on);
    bool videoOnly() const { return videoOnly_; }
    // Where a row's menu opens: at the pointer for a click, under the row for a key.
    QPoint rowMenuPosition(int32_t handle, int32_t x, int32_t y) const;

signals:
    // A channel row's menu was asked for (right click, the Menu key, Shift+F10) at globalPos.
    void channelMenuRequested(int32_t handle, QPoint globalPos);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A control the layout rules place, with its field in the rules' geometry.
    using Placed = std::pair<QRect LayoutGeometry::*, QWidget*>;

    void createControls();     // MainWindowDesign.cpp
    void stackControls();      // MainWindowDesign.cpp
    void dressControls();      // MainWindowSkin.cpp
    std::array<Placed, 19> placedControls() const;
    void bindEvents();
    void bindKeyboard();   // MainWindowKeyboard.cpp
    void showFocusWhereNothingElseDoes();   // MainWindowKeyboard.cpp
    void orderTabs();
    void showOnFirstPage(platform::BrowserView* browser);
    void endProgram();

    channels::AppState& state_;
    std::unique_ptr<channels::ChannelService> service_;
    std::array<QPixmap, 3> maximizePictures_;   // decoded from the skin's BMP images
    std::array<QPixmap, 3> restorePictures_;
    bool created_ = false;
    bool videoOnly_ = false;
    WelcomePanel* welcome_ = nullptr;
    QLabel* sourceBanner_ = nullptr;
    Watching* watching_ = nullptr;
    ActionRegistry* actions_ = nullptr;
};

} // namespace app
