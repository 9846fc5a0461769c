/*
 * Builds the submenu of a channel's lines from the service's names and sends a choice back to it,
 * by one of two calls depending on whether that channel was playing when the menu was built.
 */
#include "app/watching/LineMenu.h"

#include "channels/ChannelService.h"
#include "channels/playback/PlaybackController.h"

#include <QActionGroup>
#include <QMenu>

namespace app {

void addLineMenu(QMenu& menu, channels::ChannelService& service, int32_t handle)
{
    const QStringList names = service.lineNames(handle);
    if (names.size() < 2)
        return;
    const auto& playing = service.playback().playing();
    const bool isPlaying = playing && playing->handle == handle;
    QMenu* lines = menu.addMenu(QStringLiteral("线路"));
    lines->setObjectName(QStringLiteral("lineMenu"));
    auto* group = new QActionGroup(lines);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A label is the list's text: "&" in it is a character, not a mnemonic.
        QString text = QStringLiteral("%1. %2").arg(i + 1).arg(names[i]);
        text.replace(u'&', QStringLiteral("&&"));
        // The line's index is copied, as the loop is over when the choice is made. The service is
        // also the context object, so the connection ends with it.
        QAction* action = lines->addAction(text, &service, [&service, handle, isPlaying, line = size_t(i)] {
            if (isPlaying)
                service.chooseLine(line);
            else
                service.playChannelLine(handle, line);
        });
        action->setCheckable(true);
        action->setChecked(isPlaying && playing->line == size_t(i));
        group->addAction(action);
    }
}

} // namespace app
