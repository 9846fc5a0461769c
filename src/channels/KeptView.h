#pragma once
// What a person sees of the list, kept across laying it out again (a playlist read anew, a
// favourite marked): the groups they opened and the channel they selected. Channels are known
// again by their code, name and address, since a new layout gives every row a new handle.

#include "grouplist/GroupListBox.h"

#include <QString>
#include <QStringList>

namespace channels {

struct KeptView {
    QStringList openGroups;
    QString selectedGroup;
    QString selectedCode, selectedName, selectedAddress;
    bool hasSelection() const { return !selectedName.isEmpty() || !selectedCode.isEmpty(); }
};

KeptView captureView(const grouplist::GroupListBox& list);
// Opens the kept groups that are still there and selects the kept channel: in its group if it
// is still in it, else its first row; the list scrolls to it.
void restoreView(grouplist::GroupListBox& list, const KeptView& view);
// Selects the channel and scrolls the list to its row.
void selectAndShow(grouplist::GroupListBox& list, grouplist::ItemHandle handle);

} // namespace channels
