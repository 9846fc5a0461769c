#pragma once
// Flashing avatars: one process-wide list of flashing items, driven by a 300 ms timer per control.

#include "grouplist/ControlTable_p.h"

#include <QPointer>
#include <vector>

namespace grouplist {

struct FlashEntry {
    ControlId controlId = 0;
    QPointer<platform::ListBox> listWindow;
    ItemHandle handle = 0;
    platform::XmlElement element;
};

std::vector<FlashEntry>& flashList();
// One period of the flash timer of the control whose list window is list (every control's when
// null): its entries move, and entries whose list window is gone are dropped.
void flashTick(const platform::ListBox* list = nullptr);

} // namespace grouplist
