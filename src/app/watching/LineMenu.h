#pragma once
// "线路 ▸": the lines of a channel that has several, by label or server, the one playing ticked.
// The video's menu and a row's menu both carry it.

#include <cstdint>

class QMenu;

namespace channels {
class ChannelService;
}

namespace app {

// Adds the submenu when the channel behind handle has more than one line. A line chosen for the
// channel playing plays in its place; for another channel, that channel starts on it.
void addLineMenu(QMenu& menu, channels::ChannelService& service, int32_t handle);

} // namespace app
