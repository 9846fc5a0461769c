#pragma once
// Showing and hiding a group's item rows.

#include "grouplist/ControlState.h"

namespace grouplist {

void expandGroupRows(ControlState& s, ItemHandle h);
void collapseGroupRows(ControlState& s, ItemHandle h);
// Empties a group of its items (rows and elements), releasing their pictures.
bool removeGroupItems(ControlState& s, ItemHandle g, bool reindex);
void sortGroupItems(ControlState& s, platform::XmlElement group);

} // namespace grouplist
