// Showing only some rows (a filter of the owner's making, such as a search as the person
// types) and the whole list again, with the groups open as they were.
#include "grouplist/GroupListBox.h"

#include "grouplist/Accessibility_p.h"
#include "grouplist/ElementRecord.h"
#include "grouplist/GroupRows.h"
#include "grouplist/RowMetrics.h"
#include "grouplist/WindowProcs.h"

#include <algorithm>
#include <unordered_set>

namespace grouplist {

namespace {

using Rows = std::vector<platform::ListBox::Row>;

// Every row shown now loses its number: the rows are about to be laid out anew.
void unnumberShownRows(ControlState& s)
{
    for (const platform::ListBox::Row& row : s.listWindow->rows()) {
        platform::XmlElement e = findElement(*s.document, row.data);
        if (!e.isNull())
            e.setAttribute(s.names->RowIndex, -1);
    }
}

// Writes the attribute only when the state differs, since setting one rewrites the element's text.
void setOpen(platform::XmlElement& group, bool open)
{
    if (readFlag(group, attr8::Expanded) != open)
        group.setAttribute(attr8::Expanded, open ? 1 : 0);
}

} // namespace

// Rebuilds the whole list from the document: a row for each group, and rows for the items of those
// groups that end up open. Does nothing when no filter is set, so callers may call it
// unconditionally before changing the list.
void endRowFilter(ControlState& s)
{
    if (!s.rowFilter)
        return;
    // Moving the filter out first makes rowNumber read the document again for the rest of this
    // function, instead of the filter's table of shown rows.
    const std::unique_ptr<ControlState::RowFilter> filter = std::move(s.rowFilter);
    if (!s.listWindow || !s.document || !s.names)
        return;
    // Must run while the list still holds the filtered rows. The loop below numbers no items of
    // closed groups, so this is what leaves those at -1.
    unnumberShownRows(s);

    // The item chosen meanwhile stays selected, else the one selected before comes back; either
    // way its group is open.
    std::unordered_set<ItemHandle> open(filter->openBefore.begin(), filter->openBefore.end());
    // A selected handle of 0 means nothing is selected. The earlier selection returns only if its
    // element still exists.
    if (s.selectedHandle == 0 && filter->selectedBefore != 0 && !findElement(s, filter->selectedBefore).isNull())
        s.selectedHandle = filter->selectedBefore;
    if (s.selectedHandle != 0) {
        const platform::XmlElement selected = findElement(s, s.selectedHandle);
        if (selected.attributeIs(attr8::Kind, attr8::KindItem))
            open.insert(readInt(selected, attr8::GroupHandle));
    }

    const platform::XmlElement root = s.document->root();
    const platform::XmlName& rowIndex = s.names->RowIndex;
    Rows rows;
    const int groups = root.childCount();
    for (int g = 0; g < groups; ++g) {
        platform::XmlElement group = root.child(g);
        const ItemHandle gh = readInt(group, attr8::Handle);
        // Rows are numbered as they are appended: if the first group is open with three items, it
        // gets row 0, its items 1 to 3 and the next group 4.
        const bool isOpen = open.count(gh) != 0;
        setOpen(group, isOpen);
        rows.push_back({gh, GroupRowHeight});
        group.setAttribute(rowIndex, static_cast<int>(rows.size()) - 1);
        if (!isOpen)
            continue;
        const int items = group.childCount();
        for (int i = 0; i < items; ++i) {
            platform::XmlElement item = group.child(i);
            const ItemHandle ih = readInt(item, attr8::Handle);
            rows.push_back({ih, itemRowHeightFor(s, ih)});
            item.setAttribute(rowIndex, static_cast<int>(rows.size()) - 1);
        }
    }
    // The old number belongs to the filtered layout and could point at a different row in the new
    // one.
    s.selectedRow = -1;
    s.listWindow->setRows(std::move(rows));
    followTrackedRows(s);
}

// Inserts only the items the filter listed for this group, not all its children.
void expandFilteredGroup(ControlState& s, ItemHandle h)
{
    platform::XmlElement group = findElement(s, h);
    const int at = readInt(group, attr8::RowIndex);
    if (at < 0 || !s.rowFilter)
        return;                               // a group the filter does not show stays hidden
    setOpen(group, true);
    const std::vector<ItemHandle>& wanted = s.rowFilter->rows;
    // Groups are stored negated in the filter's list, so the sign marks where one group's items
    // end. With {-1, 5, 6, -2, 7}, opening group 1 at row 0 collects 5 and 6, stops at -2, numbers
    // them 1 and 2, and reindexes from row 2.
    auto from = std::find(wanted.begin(), wanted.end(), -h);
    Rows block;
    if (from != wanted.end()) {
        for (auto it = from + 1; it != wanted.end() && *it > 0; ++it) {
            platform::XmlElement item = findElement(s, *it);
            if (item.isNull())
                continue;
            block.push_back({*it, itemRowHeightFor(s, *it)});
            item.setAttribute(s.names->RowIndex, at + static_cast<int>(block.size()));
        }
    }
    if (!block.empty())
        s.listWindow->insertRows(at + 1, block);
    reindexRows(s, at + static_cast<int>(block.size()));
    followTrackedRows(s);
    announceExpansion(s, h);
}

// Takes the group's item rows out of the list but leaves the filter's own list alone, so
// expandFilteredGroup can bring the same items back.
void collapseFilteredGroup(ControlState& s, ItemHandle h)
{
    platform::XmlElement group = findElement(s, h);
    const int at = readInt(group, attr8::RowIndex);
    if (at < 0)
        return;
    setOpen(group, false);
    const Rows& rows = s.listWindow->rows();
    int n = 0;
    // The group's block runs to the next group row or the end of the list. With the group at row
    // 2, items at 3 and 4 and a group at 5, n becomes 2 and rows 3 and 4 go.
    while (at + 1 + n < static_cast<int>(rows.size()) && !s.rowFilter->groups.count(rows[at + 1 + n].data)) {
        platform::XmlElement item = findElement(s, rows[at + 1 + n].data);
        if (!item.isNull())
            item.setAttribute(s.names->RowIndex, -1);
        ++n;
    }
    if (n > 0)
        s.listWindow->removeRows(at + 1, n);
    reindexRows(s, at);
    followTrackedRows(s);
    announceExpansion(s, h);
}

// Rows appear in the order of wanted. A group's handle must come directly before those of its
// items, because expanding and collapsing rely on that order.
bool GroupListBox::showOnlyRows(const std::vector<ItemHandle>& wanted)
{
    ControlState* s = findState();
    if (!s || !s->listWindow || !s->document || !s->names)
        return false;
    // Open groups and selection are recorded only when filtering starts. Later calls replace the
    // rows but keep this record, so the groups opened below don't count as open before.
    if (!s->rowFilter) {
        auto filter = std::make_unique<ControlState::RowFilter>();
        const platform::XmlElement root = s->document->root();
        for (int g = 0; g < root.childCount(); ++g) {
            const ItemHandle gh = readInt(root.child(g), attr8::Handle);
            filter->groups.insert(gh);
            if (readFlag(root.child(g), attr8::Expanded))
                filter->openBefore.push_back(gh);
        }
        filter->selectedBefore = s->selectedHandle;
        s->rowFilter = std::move(filter);
    }
    // Clears the numbers of the previous layout before new ones are written; done afterwards, it
    // would wipe the number of any row shown in both.
    unnumberShownRows(*s);

    Rows rows;
    rows.reserve(wanted.size());
    std::vector<ItemHandle> kept;
    kept.reserve(wanted.size());
    for (ItemHandle h : wanted) {
        platform::XmlElement e = findElement(*s->document, h);
        // Zero, negative and unknown handles are skipped without leaving a gap. Requiring positive
        // handles also keeps the negated group marks unambiguous.
        if (h <= 0 || e.isNull())
            continue;
        const bool group = s->rowFilter->groups.count(h) != 0;
        if (group) {
            setOpen(e, true);
            rows.push_back({h, GroupRowHeight});
        } else {
            rows.push_back({h, itemRowHeightFor(*s, h)});
        }
        e.setAttribute(s->names->RowIndex, static_cast<int>(rows.size()) - 1);
        // If 3 is a group, wanted {3, 8, 9} is kept as {-3, 8, 9}.
        kept.push_back(group ? -h : h);
    }
    s->rowFilter->rows = std::move(kept);
    s->listWindow->setRows(std::move(rows));
    followTrackedRows(*s);
    s->listWindow->invalidate(true);
    return true;
}

void GroupListBox::showAllRows()
{
    ControlState* s = findState();
    if (!s || !s->rowFilter)
        return;
    endRowFilter(*s);
    if (s->listWindow) {
        // endRowFilter resets selectedRow to -1, so there is a row to scroll to only if the
        // selection was found again in the whole list.
        if (s->selectedRow >= 0)
            s->listWindow->scrollToRow(s->selectedRow);
        s->listWindow->invalidate(true);
    }
}

bool GroupListBox::showsOnlySomeRows() const
{
    const ControlState* s = findState();
    // A filter that matches no rows still counts, as the filter object exists even then.
    return s && s->rowFilter;
}

} // namespace grouplist
