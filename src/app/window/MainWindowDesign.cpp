// The window design's table: every control with its design name, parent and place, and the
// order in which they stack. The layout moves them from these places for the window's size.
#include "app/window/MainWindow.h"

#include "platform/windows/BalloonTip.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/PictureBox.h"
#include "platform/windows/PictureButton.h"
#include "platform/windows/PictureLabel.h"

#include <QCheckBox>
#include <QLineEdit>

namespace app {

namespace {

template <typename W>
W* make(QWidget* parent, const char* name, QRect designRect)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(designRect);
    return w;
}

} // namespace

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

} // namespace app
