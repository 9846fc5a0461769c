// Large, medium and small item rows. Group rows stay 24 pixels high in every size.
#include "grouplist/ElementRecord.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/WindowProcs.h"

namespace grouplist {

namespace {

void useRowSize(ControlState& s, int mode, int height, bool enlargeSelected)
{
    s.itemRowHeight = height;
    s.sizeMode = mode;
    s.enlargeSelected = enlargeSelected;
    int keptRow = -1;
    if (enlargeSelected && s.listWindow && s.selectedRow >= 0) {
        keptRow = s.selectedRow;
        // The selected item row is shown large whatever size it had before, so the rows agree
        // with the mode from now on rather than after the next click.
        if (keptRow < s.listWindow->count() && !isGroupHandle(s, s.listWindow->itemData(keptRow)))
            s.listWindow->setItemHeight(keptRow, 54);
    }
    setItemRowHeights(s, height, keptRow);
}

} // namespace

void GroupListBox::useLargeRows()
{
    if (ControlState* s = findState()) {
        s->itemRowHeight = 54;
        s->sizeMode = 0;
        setItemRowHeights(*s, 54, -1);
    }
}

void GroupListBox::useMediumRows(std::optional<bool> enlargeSelected)
{
    if (ControlState* s = findState())
        useRowSize(*s, 1, 30, enlargeSelected.value_or(false));
}

void GroupListBox::useSmallRows(std::optional<bool> enlargeSelected)
{
    if (ControlState* s = findState())
        useRowSize(*s, 2, 20, enlargeSelected.value_or(false));
}

} // namespace grouplist
