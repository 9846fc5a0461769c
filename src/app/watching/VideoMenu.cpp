/*
 * Fills the video's context menu from the state at the moment it opens: Watching calls
 * addWatchingItems on each menuAboutToShow, so labels, checks and enabled states are read once and
 * not kept up to date afterwards. Choices go back through Watching to the object that owns the
 * state. Handle 0 means no channel is playing and decides which items are left out or greyed.
 */
#include "app/watching/VideoMenu.h"

#include "app/watching/ActionRegistry.h"
#include "app/watching/ChannelSwitcher.h"
#include "app/watching/FullScreen.h"
#include "app/watching/LineMenu.h"
#include "app/watching/Sound.h"
#include "app/watching/Watching.h"
#include "app/watching/WatchingBack.h"

#include <QActionGroup>
#include <QMenu>

namespace app {

namespace {

constexpr int menuStep = 10;

void addLevels(QMenu& menu, Sound& sound)
{
    QMenu* levels = menu.addMenu(sound.muted() ? QStringLiteral("音量：%1（静音）").arg(sound.level())
                                               : QStringLiteral("音量：%1").arg(sound.level()));
    levels->addAction(QStringLiteral("调高音量"), &sound, [&sound] { sound.change(menuStep); });
    levels->addAction(QStringLiteral("调低音量"), &sound, [&sound] { sound.change(-menuStep); });
    levels->addSeparator();
    auto* group = new QActionGroup(levels);
    for (int level : {100, 75, 50, 25, 10}) {
        QAction* action = levels->addAction(QString::number(level), &sound, [&sound, level] {
            sound.setLevel(level);
        });
        action->setCheckable(true);
        // Only an exact match is marked: at level 75 the 75 entry is checked, at 60 none is.
        action->setChecked(level == sound.level());
        group->addAction(action);
    }
}

} // namespace

void addWatchingItems(QMenu& menu, Watching& watching)
{
    menu.addSeparator();
    QAction* full = watching.actions().addItem(menu, KeyAction::ToggleFullScreen, QStringLiteral("全屏"));
    QObject::connect(full, &QAction::triggered, &watching, [&watching] { watching.fullScreen().toggle(); });
    full->setCheckable(true);
    // setChecked does not emit triggered, so showing the present state here does not toggle full
    // screen.
    full->setChecked(watching.fullScreen().isOn());
    addLevels(menu, watching.sound());
    const int32_t playing = watching.switcher().playingHandle();
    if (playing != 0 && watching.back().active())
        menu.addAction(QStringLiteral("返回直播"), &watching.back(), &WatchingBack::backToLive);
    if (playing != 0)
        addLineMenu(menu, watching.service(), playing);
    // The handle is captured by value, so the list opens for the channel that played when the menu
    // was built, even if another has started since.
    QAction* programmes = menu.addAction(QStringLiteral("节目单"), &watching, [&watching, playing] {
        watching.openProgrammeList(playing);
    });
    programmes->setEnabled(playing != 0);
    QAction* guide = watching.actions().addItem(menu, KeyAction::ProgrammeGuide, QStringLiteral("节目指南"));
    QObject::connect(guide, &QAction::triggered, watching.actions().action(KeyAction::ProgrammeGuide), &QAction::trigger);
    QAction* info = watching.actions().addItem(menu, KeyAction::ShowInfo, QStringLiteral("显示频道信息"));
    QObject::connect(info, &QAction::triggered, &watching, [&watching] { watching.switcher().showInfo(); });
    info->setEnabled(playing != 0);
}

} // namespace app
