#pragma once
// Flashing avatars: one process-wide list of flashing items, driven by a 300 ms timer per control.

#include "grouplist/ControlState.h"

#include <QPointer>
#include <vector>

namespace grouplist {

struct FlashEntry {
    QPointer<platform::ListBox> listWindow;
    ItemHandle handle = 0;
    platform::XmlElement element;
};

std::vector<FlashEntry>& flashList();
void flashTick();

} // namespace grouplist
