#pragma once
// The main window's controls that the channel service drives, as the window hands them to its
// adapter (ControlsWindow.h). The window owns them.

#include <QPointer>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace platform {
class BrowserView;
class BalloonTip;
}

namespace channels {

struct ChannelControls {
    QPointer<QLabel> status;                   // 标题栏6: the status text
    QPointer<QAbstractButton> listButton;      // 标题栏按钮_返回
    QPointer<QAbstractButton> searchButton;    // 标题栏按钮_搜索, its tag is the search flag
    QPointer<QWidget> listHost;                // 图片框1, its tag is the group sentinel
    QPointer<QLineEdit> searchBox;             // 编辑框1
    QPointer<platform::BrowserView> player;    // 超文本浏览框2
    QPointer<platform::BrowserView> banner;    // 超文本浏览框1
    QPointer<platform::BalloonTip> tip;        // 气球提示框1
};

} // namespace channels
