// The window without the mouse: the Tab order, the shortcuts, and the names a screen reader
// gives the controls a person acts on.
#include "app/window/MainWindow.h"
#include "app/watching/ActionRegistry.h"
#include "app/watching/KeysHelpDialog.h"
#include "app/window/FocusFrame.h"
#include "app/window/FocusReturn.h"
#include "app/window/Skin.h"
#include "app/window/WelcomePanel.h"

#include "channels/ChannelService.h"

#include "grouplist/GroupListBox.h"
#include "platform/windows/BalloonTip.h"
#include "platform/windows/PictureButton.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/PictureLabel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace app {

void MainWindow::bindKeyboard()
{
    // Tab walks from the search to the list, then to the window's own buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{标题栏按钮_搜索, 标题栏按钮_返回, 选择框1, 标题栏按钮_最小化,
                                                      标题栏按钮_最大化, 标题栏按钮_关闭})
        w->setFocusPolicy(Qt::TabFocus);
    orderTabs();

    // The window's own keys. F5 reloads the list as the list button does (nothing while a load
    // runs: it is disabled).
    actions_ = new ActionRegistry(*this);
    actions_->handle(KeyAction::ReloadList, 标题栏按钮_返回, [this] { 标题栏按钮_返回->click(); });
    actions_->handle(KeyAction::FindChannel, 编辑框1, [this] { 编辑框1->setFocus(Qt::ShortcutFocusReason); });
    actions_->handle(KeyAction::CloseTip, 气球提示框1, [this] { 气球提示框1->hide(); });
    actions_->handle(KeyAction::KeysHelp, this, [this] { showKeysHelp(this, *actions_); });
    new FocusReturn(this);
    showFocusWhereNothingElseDoes();

    编辑框1->setAccessibleName(QStringLiteral("频道搜索"));
    标题栏按钮_搜索->setAccessibleName(QStringLiteral("搜索"));
    标题栏按钮_返回->setAccessibleName(QStringLiteral("节目列表"));
    标题栏按钮_最小化->setAccessibleName(QStringLiteral("最小化"));
    标题栏按钮_关闭->setAccessibleName(QStringLiteral("关闭"));
    选择框1->setToolTip(QStringLiteral("窗口置顶"));
    图片框1->setAccessibleName(QStringLiteral("频道列表"));
    // The status line and the title keep their text as their name: a reader then hears each new
    // status (a label announces a change of its name as long as no fixed name replaces it).
    标题栏6->setAccessibleDescription(QStringLiteral("状态"));
    标题栏2->setAccessibleDescription(QStringLiteral("标题"));
}

void MainWindow::showFocusWhereNothingElseDoes()
{
    // On the dark title bar the style's focus marks and the buttons' dark dots are not seen.
    for (platform::PictureButton* button : {标题栏按钮_最小化, 标题栏按钮_最大化, 标题栏按钮_关闭})
        button->setFocusColour(skin::text);
    new FocusFrame(选择框1, {skin::text, {}}, {}, [this] {
        QStyleOptionButton option;
        option.initFrom(选择框1);
        option.text = 选择框1->text();
        return 选择框1->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, 选择框1).intersected(选择框1->rect());
    });
    // The list marks the row the keys act on; with no row, the list itself.
    auto* emptyList = new FocusFrame(图片框1, {QColor(0x33, 0x33, 0x33), {}}, [this] {
        const platform::ListBox* list = state_.channelList.listWindow();
        return !list || list->count() == 0;
    });
    for (auto signal : {&channels::ChannelService::listLoadFinished, &channels::ChannelService::listShownEarly})
        connect(service_.get(), signal, emptyList, &FocusFrame::refresh);
    // The video with the keyboard takes the viewer's keys (the sound, numbers, F, I), and the
    // banner's page its links: when Tab brought them there, light dots on a dark line, seen over
    // any picture. A click on them, and full screen, need no frame.
    const FocusFrame::Look overPages{QColor(255, 231, 169), skin::outline};
    const auto byKeyboard = [this] { return !videoOnly_ && testAttribute(Qt::WA_KeyboardFocusChange); };
    new FocusFrame(超文本浏览框2, overPages, byKeyboard);
    new FocusFrame(超文本浏览框1, overPages, byKeyboard);
}

void MainWindow::orderTabs()
{
    // The list window, once it exists, takes the focus for its host: both stand together in the
    // chain, so that Tab goes on from the list wherever the focus entered it.
    QWidget* list = 图片框1->focusProxy() ? 图片框1->focusProxy() : 图片框1;
    // The welcome panel's buttons, while it shows, come after the list.
    const std::initializer_list<QWidget*> order{编辑框1, 标题栏按钮_搜索, 标题栏按钮_返回, 图片框1, list,
                                               welcome_->addPlaylistButton(), welcome_->sourcesButton(), 选择框1,
                                               标题栏按钮_最小化, 标题栏按钮_最大化, 标题栏按钮_关闭};
    for (auto it = order.begin(); it + 1 != order.end(); ++it)
        if (*it != *(it + 1))
            setTabOrder(*it, *(it + 1));
}

} // namespace app
