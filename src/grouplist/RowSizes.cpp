// Large, medium and small item rows. Group rows stay 24 pixels high in every size.
#include "grouplist/ElementRecord.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/WindowProcs.h"

namespace grouplist {

namespace {

void useRowSize(ControlState& s, RowSize size, bool enlargeSelected)
{
    const int height = plainItemRowHeight(size);
    s.itemRowHeight = height;
    s.sizeMode = size;
    s.enlargeSelected = enlargeSelected;
    int keptRow = -1;
    if (enlargeSelected && s.listWindow && s.selectedRow >= 0) {
        keptRow = s.selectedRow;
        // The selected item row is shown large whatever size it had before, so the rows agree
        // with the mode from now on rather than after the next click.
        if (keptRow < s.listWindow->count() && !isGroupHandle(s, s.listWindow->itemData(keptRow)))
            s.listWindow->setItemHeight(keptRow, EnlargedRowHeight);
    }
    setItemRowHeights(s, height, keptRow);
}

} // namespace

void GroupListBox::useLargeRows()
{
    if (ControlState* s = findState()) {
        s->itemRowHeight = LargeRowHeight;
        s->sizeMode = LargeRows;
        setItemRowHeights(*s, LargeRowHeight, -1);
    }
}

void GroupListBox::useMediumRows(std::optional<bool> enlargeSelected)
{
    if (ControlState* s = findState())
        useRowSize(*s, MediumRows, enlargeSelected.value_or(false));
}

void GroupListBox::useSmallRows(std::optional<bool> enlargeSelected)
{
    if (ControlState* s = findState())
        useRowSize(*s, SmallRows, enlargeSelected.value_or(false));
}

} // namespace grouplist
