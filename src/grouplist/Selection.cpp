// The selected row: changing and clearing it, selecting an item from code, and the item row
// heights that follow the row size and the enlarged selection.
#include "grouplist/ElementRecord.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/RowPainter.h"
#include "grouplist/WindowProcs.h"

namespace grouplist {

namespace {

constexpr int EnlargedRowHeight = 54;

// In the medium and small sizes the selected item row may be shown at the large height.
bool enlargesSelection(const ControlState& s)
{
    return s.enlargeSelected && s.sizeMode != 0;
}

int plainItemHeight(const ControlState& s)
{
    return s.sizeMode == 1 ? 30 : 20;
}

bool isItemRow(const ControlState& s, int row)
{
    return row >= 0 && row < s.listWindow->count() && !isGroupHandle(s, s.listWindow->itemData(row));
}

} // namespace

void changeSelection(ControlState& s, int row)
{
    platform::ListBox* list = s.listWindow;
    if (!list)
        return;
    const int old = s.selectedRow;
    s.selectedRow = row;
    if (enlargesSelection(s)) {
        if (isItemRow(s, old))
            list->setItemHeight(old, plainItemHeight(s));
        if (isItemRow(s, row))
            list->setItemHeight(row, EnlargedRowHeight);
        list->invalidate(false);
        return;
    }
    paintRow(list, old);
    paintRow(list, row);
}

void clearSelection(ControlState& s)
{
    platform::ListBox* list = s.listWindow;
    if (!list)
        return;
    const int old = s.selectedRow;
    s.selectedRow = -1;
    if (enlargesSelection(s)) {
        if (isItemRow(s, old))
            list->setItemHeight(old, plainItemHeight(s));
        list->invalidate(true);
        return;
    }
    paintRow(list, old);
}

void setItemRowHeights(ControlState& s, int height, int keptRow)
{
    platform::ListBox* list = s.listWindow;
    if (!list)
        return;
    // One pass over a copy of the rows: changing heights one by one would re-lay out the list
    // for every row.
    std::vector<platform::ListBox::Row> rows = list->rows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        if (row != keptRow && !isGroupHandle(s, rows[row].data))
            rows[row].height = height;
    }
    list->setRows(std::move(rows));
    list->invalidate(true);
}

int GroupListBox::selectItem(ItemHandle h)
{
    if (h <= 0)
        return 0;
    ControlState* s = findState();
    if (!s || !s->listWindow)
        return 0;
    ElementRecord record;
    if (!readElementRecord(*s, h, record))
        return 0;
    if (record.rowIndex < 0 || record.rowIndex == s->selectedRow)
        return 0;
    changeSelection(*s, record.rowIndex);
    return 0;
}

} // namespace grouplist
