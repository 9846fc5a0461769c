// Showing and hiding the item rows of groups, one group or all of them.
#include "grouplist/GroupListBox.h"

#include "grouplist/Accessibility_p.h"
#include "grouplist/ElementRecord.h"
#include "grouplist/GroupRows.h"
#include "grouplist/WindowProcs.h"

#include <cmath>

namespace grouplist {

namespace {

using Rows = std::vector<platform::ListBox::Row>;

// The row entry that now stands at the element's row, or a fresh one when the element's row
// number is out of step with the list (which the row invariants rule out).
platform::ListBox::Row existingRow(const Rows& rows, const platform::XmlElement& e, ItemHandle h,
                                   int fallbackHeight)
{
    const int r = readInt(e, attr8::RowIndex);
    if (r >= 0 && r < static_cast<int>(rows.size()) && rows[r].data == h)
        return rows[r];
    return {h, fallbackHeight};
}

void repaintGroupRows(ControlState& s)
{
    const platform::XmlElement root = s.document->root();
    const int groups = root.childCount();
    for (int g = 0; g < groups; ++g)
        paintRow(s.listWindow, readInt(root.child(g), attr8::RowIndex));
}

} // namespace

void expandGroupRows(ControlState& s, ItemHandle h)
{
    if (s.rowFilter)
        return expandFilteredGroup(s, h);
    platform::XmlElement group = findElement(s, h);
    int p = readInt(group, attr8::RowIndex);
    group.setAttribute(attr8::Expanded, 1);

    // The rows go in as one block; each takes the number it would have had if inserted one
    // after the other.
    const int items = group.childCount();
    Rows block;
    block.reserve(items);
    for (int i = 0; i < items; ++i) {
        platform::XmlElement item = group.child(i);
        ++p;
        const ItemHandle ih = readInt(item, attr8::Handle);
        block.push_back({ih, itemRowHeightFor(s, ih)});
        item.setAttribute(attr8::RowIndex, p);
    }
    if (!block.empty())
        s.listWindow->insertRows(p - items + 1, block);
    reindexRows(s, p);
    followTrackedRows(s);
    announceExpansion(s, h);
}

void collapseGroupRows(ControlState& s, ItemHandle h)
{
    if (s.rowFilter)
        return collapseFilteredGroup(s, h);
    platform::XmlElement group = findElement(s, h);
    const int g = readInt(group, attr8::RowIndex);
    group.setAttribute(attr8::Expanded, 0);

    // Items of an expanded group stand right after it; they leave as one block when they do.
    const int items = group.childCount();
    std::vector<int> rows(items);
    bool block = true;
    for (int i = items - 1; i >= 0; --i) {
        platform::XmlElement item = group.child(i);
        rows[i] = readInt(item, attr8::RowIndex);
        item.setAttribute(attr8::RowIndex, -1);
        block = block && rows[i] == g + 1 + i;
    }
    if (block && items > 0) {
        s.listWindow->removeRows(g + 1, items);
    } else {
        for (int i = items - 1; i >= 0; --i)
            s.listWindow->deleteRow(rows[i]);
    }
    reindexRows(s, g);
    followTrackedRows(s);
    announceExpansion(s, h);
}

bool GroupListBox::expandGroup(ItemHandle g)
{
    ControlState* s = findState();
    if (!s || !s->listWindow)
        return false;
    const platform::XmlElement group = findElement(*s, g);
    if (group.isNull() || !group.attributeIs(attr8::Kind, attr8::KindGroup))
        return false;
    if (readFlag(group, attr8::Expanded))
        return true;
    expandGroupRows(*s, g);
    paintRow(s->listWindow, readInt(group, attr8::RowIndex));
    return true;
}

bool GroupListBox::collapseGroup(ItemHandle g)
{
    ControlState* s = findState();
    if (!s || !s->listWindow)
        return false;
    const platform::XmlElement group = findElement(*s, g);
    if (group.isNull() || !group.attributeIs(attr8::Kind, attr8::KindGroup))
        return false;
    if (std::abs(group.attributeNumber(attr8::Expanded)) <= 1e-7)
        return true;
    collapseGroupRows(*s, g);
    paintRow(s->listWindow, readInt(group, attr8::RowIndex));
    return true;
}

// Every collapsed group is expanded in document order. Done one group at a time, each group
// would re-number all rows after it; instead the final rows and every row number are worked out
// in one walk over the document and handed to the list at once. The outcome is the same: the
// groups' and already shown items' rows keep their entries (and heights), new item rows get the
// plain item height.
void GroupListBox::expandAllGroups()
{
    ControlState* s = findState();
    if (!s || !s->listWindow || !s->document || !s->names)
        return;
    endRowFilter(*s);
    const platform::XmlElement root = s->document->root();
    const platform::XmlName& rowIndex = s->names->RowIndex;   // the last attribute of an item
    const Rows& old = s->listWindow->rows();
    Rows rows;
    rows.reserve(old.size());

    const int groups = root.childCount();
    for (int g = 0; g < groups; ++g) {
        platform::XmlElement group = root.child(g);
        const ItemHandle gh = readInt(group, attr8::Handle);
        rows.push_back(existingRow(old, group, gh, GroupRowHeight));
        group.setAttribute(attr8::RowIndex, static_cast<int>(rows.size()) - 1);

        const bool collapsed = std::abs(group.attributeNumber(attr8::Expanded)) <= 1e-7;
        if (collapsed)
            group.setAttribute(attr8::Expanded, 1);
        const int items = group.childCount();
        for (int i = 0; i < items; ++i) {
            platform::XmlElement item = group.child(i);
            const ItemHandle ih = readInt(item, attr8::Handle);
            const int row = static_cast<int>(rows.size());
            rows.push_back(collapsed ? platform::ListBox::Row{ih, itemRowHeightFor(*s, ih)}
                                     : existingRow(old, item, ih, s->itemRowHeight));
            item.setAttribute(rowIndex, row);
        }
    }
    s->listWindow->setRows(std::move(rows));
    followTrackedRows(*s);
    repaintGroupRows(*s);
}

void GroupListBox::collapseAllGroups()
{
    ControlState* s = findState();
    if (!s || !s->listWindow || !s->document || !s->names)
        return;
    endRowFilter(*s);
    const platform::XmlElement root = s->document->root();
    const platform::XmlName& rowIndex = s->names->RowIndex;   // the last attribute of an item
    const Rows& old = s->listWindow->rows();
    Rows rows;

    const int groups = root.childCount();
    rows.reserve(groups);
    for (int g = 0; g < groups; ++g) {
        platform::XmlElement group = root.child(g);
        const ItemHandle gh = readInt(group, attr8::Handle);
        rows.push_back(existingRow(old, group, gh, GroupRowHeight));
        group.setAttribute(attr8::RowIndex, static_cast<int>(rows.size()) - 1);

        if (!readFlag(group, attr8::Expanded))
            continue;
        group.setAttribute(attr8::Expanded, 0);
        const int items = group.childCount();
        for (int i = 0; i < items; ++i)
            group.child(i).setAttribute(rowIndex, -1);
    }
    s->listWindow->setRows(std::move(rows));
    followTrackedRows(*s);
    repaintGroupRows(*s);
}

} // namespace grouplist
