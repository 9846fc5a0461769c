#pragma once
// Showing and hiding a group's item rows.

#include "grouplist/ControlState.h"

namespace grouplist {

void expandGroupRows(ControlState& s, ItemHandle h);
void collapseGroupRows(ControlState& s, ItemHandle h);
// Empties a group of its items (rows and elements), releasing their pictures.
bool removeGroupItems(ControlState& s, ItemHandle g, bool reindex);
void sortGroupItems(ControlState& s, platform::XmlElement group);
// Only some rows shown (RowFilter.cpp): the whole list again, groups open as before, unpainted;
// and a shown group opened or closed within the rows asked for.
void endRowFilter(ControlState& s);
void expandFilteredGroup(ControlState& s, ItemHandle h);
void collapseFilteredGroup(ControlState& s, ItemHandle h);

} // namespace grouplist
