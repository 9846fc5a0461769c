// The selected row: changing and clearing it, selecting an item from code, and the item row
// heights that follow the row size and the enlarged selection.
#include "grouplist/Accessibility_p.h"
#include "grouplist/ElementRecord.h"
#include "grouplist/GroupRows.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/RowPainter.h"
#include "grouplist/WindowProcs.h"

namespace grouplist {

namespace {

// In the medium and small sizes the selected item row may be shown at the large height.
bool enlargesSelection(const ControlState& s)
{
    return s.enlargeSelected && s.sizeMode != LargeRows;
}

int plainItemHeight(const ControlState& s)
{
    return plainItemRowHeight(rowSizeFrom(s.sizeMode));
}

bool isItemRow(const ControlState& s, int row)
{
    return row >= 0 && row < s.listWindow->count() && !isGroupHandle(s, s.listWindow->itemData(row));
}

// The row that shows the element now, or -1.
int rowOfElement(const ControlState& s, ItemHandle h)
{
    if (h <= 0 || !s.listWindow)
        return -1;
    const platform::XmlElement e = findElement(s, h);
    if (e.isNull())
        return -1;
    const int row = readInt(e, attr8::RowIndex);
    return s.listWindow->itemData(row) == h ? row : -1;
}

} // namespace

int itemRowHeightFor(const ControlState& s, ItemHandle h)
{
    return enlargesSelection(s) && h == s.selectedHandle ? EnlargedRowHeight : s.itemRowHeight;
}

void followTrackedRows(ControlState& s)
{
    const int selected = rowOfElement(s, s.selectedHandle);
    if (selected != s.selectedRow && selected >= 0 && enlargesSelection(s)) {
        // Reordering moved the element to a row of another height: the enlargement goes with it.
        if (isItemRow(s, s.selectedRow) && s.listWindow->itemData(s.selectedRow) != s.selectedHandle)
            s.listWindow->setItemHeight(s.selectedRow, plainItemHeight(s));
        if (isItemRow(s, selected))
            s.listWindow->setItemHeight(selected, EnlargedRowHeight);
    }
    s.selectedRow = selected;
    if (selected < 0)
        s.selectedHandle = 0;

    const int hover = rowOfElement(s, s.hoverHandle);
    if (hover != s.hoverRow)
        s.hotIcon = 0;
    s.hoverRow = hover;
    if (hover < 0)
        s.hoverHandle = 0;
}

void changeSelection(ControlState& s, int row)
{
    platform::ListBox* list = s.listWindow;
    if (!list)
        return;
    const int old = s.selectedRow;
    s.selectedRow = row;
    s.selectedHandle = row < 0 ? 0 : list->itemData(row);
    announceSelection(s, old);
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
    s.selectedHandle = 0;
    announceSelection(s, old);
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
    if (record.rowIndex < 0 && s->rowFilter) {
        endRowFilter(*s);                       // a hidden item: the whole list comes back
        s->listWindow->invalidate(true);
        readElementRecord(*s, h, record);
    }
    if (record.rowIndex < 0 || record.rowIndex == s->selectedRow)
        return 0;
    changeSelection(*s, record.rowIndex);
    return 0;
}

} // namespace grouplist
