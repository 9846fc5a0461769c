#pragma once
// What the video's menu has for a viewer, after the player's own items: 全屏, the sound level,
// 返回直播 while a programme plays back, 节目单 and 显示频道信息 of the channel playing.

class QMenu;

namespace app {

class Watching;

void addWatchingItems(QMenu& menu, Watching& watching);

} // namespace app
