#pragma once
// Where an element's row number is read and when the document is told.
//
// The document holds every element's row number ("项目索引"): owners read it there and saved
// lists carry it. Keeping it there costs a lookup of the element by its tag and a rewrite of its
// text per row, which is nothing for a group opened by a click but most of a keystroke when a
// search shows or hides tens of thousands of rows at once. So while only some rows are shown,
// the list's rows are the truth; the control reads row numbers from them, and the document
// catches up only when someone outside looks at it, or when the whole list comes back (then
// mostly as it was, so little is written).

#include "grouplist/ControlState.h"

#include <vector>

namespace grouplist {

// The row that shows an element now, or -1.
int rowNumber(const ControlState& s, const platform::XmlElement& e);
int rowNumber(const ControlState& s, ItemHandle h);

// While only some rows are shown: the table of the rows just laid out, made while laying them.
void keepShownRows(ControlState& s, RowTable table);
// While only some rows are shown: the rows changed, so the document's numbers are behind.
void rowsMoved(ControlState& s);
// Writes what the document is behind on, so that it reads as the rows stand now.
void catchUpDocument(ControlState& s);
// Makes the document read as the rows stand, given what it says now: element numbered[i] at
// row i, every other element at none. Only what differs is written.
void writeRowNumbers(ControlState& s, const std::vector<ItemHandle>& numbered);
// The handles of the rows shown now, in order: what the document says once it has caught up.
std::vector<ItemHandle> shownHandles(const ControlState& s);

} // namespace grouplist
