/*
 * Records which groups are open and which channel is selected, and puts both back after the list
 * was laid out again. captureView reads them off the list as names and texts, not handles;
 * restoreView looks the groups up by name, then searches the rows for the channel and hands its
 * new handle to selectAndShow.
 */
#include "channels/KeptView.h"

#include "platform/windows/ListBox.h"

namespace channels {

KeptView captureView(const grouplist::GroupListBox& list)
{
    KeptView view;
    if (const platform::ListBox* rows = list.listWindow()) {
        // A group is open when its channels have rows.
        for (int row = 0; row < rows->count(); ++row) {
            grouplist::ItemInfo item;
            if (!list.getItemInfo(rows->itemData(row), item))
                continue;
            const QString group = list.getGroupName(item.groupHandle);
            // A group's rows follow one another: most rows name the group just seen.
            if (!view.openGroups.isEmpty() && view.openGroups.last() == group)
                continue;
            if (!view.openGroups.contains(group))
                view.openGroups << group;
        }
    }
    grouplist::ItemInfo selected;
    // Without a selection the texts stay empty, which hasSelection reads as none.
    if (list.getSelectedItemInfo(selected)) {
        view.selectedGroup = list.getGroupName(selected.groupHandle);
        view.selectedCode = selected.number;
        view.selectedName = selected.name;
        view.selectedAddress = selected.remark;
    }
    return view;
}

void restoreView(grouplist::GroupListBox& list, const KeptView& view)
{
    // Groups open first: the search below walks the visible rows, and a closed group's channels
    // have none.
    for (const QString& name : view.openGroups) {
        const grouplist::ItemHandle group = list.findGroupByName(name);
        if (group > 0)
            list.expandGroup(group);
    }
    const platform::ListBox* rows = list.listWindow();
    if (!rows || !view.hasSelection())
        return;
    grouplist::ItemHandle fallback = 0;
    for (int row = 0; row < rows->count(); ++row) {
        const grouplist::ItemHandle handle = rows->itemData(row);
        grouplist::ItemInfo item;
        if (!list.getItemInfo(handle, item) || item.number != view.selectedCode || item.name != view.selectedName
            || item.remark != view.selectedAddress)
            continue;
        // A match in the kept group ends the search; one elsewhere is only remembered, and the
        // first of those stands. With matches in groups A and B and B kept, A's row gives way to
        // B's.
        if (list.getGroupName(item.groupHandle) == view.selectedGroup) {
            fallback = handle;
            break;
        }
        if (fallback == 0)
            fallback = handle;
    }
    if (fallback != 0)
        selectAndShow(list, fallback);
}

void selectAndShow(grouplist::GroupListBox& list, grouplist::ItemHandle handle)
{
    list.selectItem(handle);
    platform::ListBox* rows = list.listWindow();
    // If no row has the handle, scrollToRow is not called.
    for (int row = 0; rows && row < rows->count(); ++row) {
        if (rows->itemData(row) == handle) {
            rows->scrollToRow(row);
            return;
        }
    }
}

} // namespace channels
