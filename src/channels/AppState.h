#pragma once
// The process-wide state of the application, shared by the window and the channel service.

#include "grouplist/GroupListBox.h"

#include <QString>

namespace channels {

struct AppState {
    QString serviceBase;                 // absolute, ends in "/"
    QString guideServiceBase;            // absolute, ends in "/"
    QString playlistSource;              // an M3U playlist (address or file): the channels come
                                         // from it instead of the service's list when set
    QString guideSource;                 // the person's XMLTV guide of the playlist, read
                                         // before those its header names; may be empty
    int guideShiftHours = 0;             // how many hours guideSource is off
    grouplist::GroupListBox channelList; // its list window is created by the main window
    QString listUrl;                     // the next channel-list download
    grouplist::ItemInfo currentItem;     // filled by the loader and by the click handler
};

} // namespace channels
