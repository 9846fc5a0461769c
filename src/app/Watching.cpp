#include "app/Watching.h"

#include "app/ChannelKeys.h"
#include "app/ChannelSwitcher.h"
#include "app/FullScreen.h"
#include "app/MainWindow.h"
#include "app/OnScreenInfo.h"
#include "app/ProgrammeListDialog.h"
#include "platform/web/BrowserView.h"

namespace app {

Watching::Watching(MainWindow& window) : QObject(&window), window_(window)
{
    fullScreen_ = new FullScreen(window);
    info_ = new OnScreenInfo(window.超文本浏览框2, &window);
    switcher_ = new ChannelSwitcher(window, *info_);
    keys_ = new ChannelKeys(window, *fullScreen_, *switcher_);
}

void Watching::openProgrammeList(int32_t handle)
{
    grouplist::ItemInfo item;
    if (!window_.state().channelList.getItemInfo(handle, item))
        return;
    // In full screen the list stands over the video; the pointer is there for it.
    ProgrammeListDialog::open(window_.service(), handle, item.name, &window_);
}

} // namespace app
