#pragma once
// What a screen reader sees of a list control: the list window as a tree whose children are its
// rows (groups and the items of open groups), and the events that make it speak.

#include "grouplist/ControlState.h"

namespace grouplist {

// Lets Qt's accessibility find our interface for every list window; called once per process.
void installAccessibility();
// The focus (when the list has it) and the selection moved from oldRow to the selected row.
void announceSelection(const ControlState& s, int oldRow);
// A group row opened or closed.
void announceExpansion(const ControlState& s, ItemHandle group);

} // namespace grouplist
