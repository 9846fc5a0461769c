// The window's skin on its controls: pictures drawn for the screen's density, the skin's
// fonts and light texts, the tool tips.
#include "app/window/MainWindow.h"

#include "app/window/Skin.h"
#include "platform/windows/BalloonTip.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/Fonts.h"
#include "platform/windows/PictureBox.h"
#include "platform/windows/PictureButton.h"
#include "platform/windows/PictureLabel.h"

#include <QCheckBox>
#include <QLineEdit>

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

void setLightText(QWidget* w)
{
    QPalette palette = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(role, skin::text);
        palette.setColor(QPalette::Disabled, role, skin::text.darker(140));
    }
    w->setPalette(palette);
}

// A text on the title bar: its band picture behind it, the skin's font, light with a shadow.
void dressTitleText(platform::PictureLabel* label, const QPixmap& band, bool bold, int indent)
{
    label->setBackgroundPicture(band, platform::PictureFit::Stretch);
    label->setFont(skinFont(bold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setIndent(indent);
    label->setTextShadow(skin::textShadow);
    setLightText(label);
}

} // namespace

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
    // The guide tip keeps to the window below the title bar: above a row near the top of the
    // list it would lie over the window's own buttons (its close button among them).
    气球提示框1->setArea([this] {
        const int top = std::max(标题栏4->geometry().bottom(), 标题栏2->geometry().bottom()) + 1;
        return QRect(mapToGlobal(QPoint(0, top)), QSize(width(), std::max(0, height() - top)));
    });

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

    dressTitleText(标题栏6, px(pics.toolBand), false, 6);
    dressTitleText(标题栏2, px(pics.titleMiddle), true, 2);

    标题栏5->setPicture(px(pics.titleRight), PictureFit::AtSize);
    标题栏1->setPicture(px(pics.titleLeft), PictureFit::AtSize);
}

void MainWindow::updateMaximizeButton()
{
    setPictures(标题栏按钮_最大化, isMaximized() ? restorePictures_ : maximizePictures_);
    const QString action = isMaximized() ? QStringLiteral("还原") : QStringLiteral("最大化");
    标题栏按钮_最大化->setToolTip(action);
    标题栏按钮_最大化->setAccessibleName(action);
}

} // namespace app
