// Taking items and groups out of the document and the list again.
#include "grouplist/GroupListBox.h"

#include "grouplist/ElementRecord.h"
#include "grouplist/Flashing.h"
#include "grouplist/GroupRows.h"
#include "grouplist/WindowProcs.h"

namespace grouplist {

namespace {

using Rows = std::vector<platform::ListBox::Row>;

// Takes every item of a group out of the document, releasing its pictures; the handles and
// former row numbers of the items are appended to the two lists, last item first.
void takeItemsOut(platform::XmlElement& group, std::vector<ItemHandle>& handles, std::vector<int>& rows)
{
    for (int i = group.childCount() - 1; i >= 0; --i) {
        const platform::XmlElement item = group.child(i);
        handles.push_back(readInt(item, attr8::Handle));
        rows.push_back(readInt(item, attr8::RowIndex));
        releaseItemPictures(item);
        group.removeChild(item);
    }
}

// Deletes item rows given from the highest to the lowest. An expanded group's items stand in
// one block, which goes in one step.
void deleteRows(ControlState& s, const std::vector<int>& rows)
{
    const int n = static_cast<int>(rows.size());
    bool block = n > 0 && rows.back() >= 0;
    for (int i = 0; block && i + 1 < n; ++i)
        block = rows[i] == rows[i + 1] + 1;
    if (block) {
        s.listWindow->removeRows(rows.back(), n);
        return;
    }
    for (int r : rows)
        if (r >= 0)
            s.listWindow->deleteRow(r);
}

// One walk over the groups for clearing every group of its items, and optionally dropping the
// groups too; the remaining group rows keep their entries.
void emptyAllGroups(ControlState& s, bool dropGroups)
{
    platform::XmlElement root = s.document->root();
    const Rows& old = s.listWindow->rows();
    // Handles are only needed to drop flashing entries; reading them is skipped when none run.
    const bool flashing = !flashList().empty();
    Rows kept;
    std::vector<ItemHandle> handles;

    const int groups = root.childCount();
    kept.reserve(groups);
    for (int g = 0; g < groups; ++g) {
        platform::XmlElement group = root.child(g);
        for (int i = group.childCount() - 1; i >= 0; --i) {
            const platform::XmlElement item = group.child(i);
            if (flashing)
                handles.push_back(readInt(item, attr8::Handle));
            releaseItemPictures(item);
            if (!dropGroups)
                group.removeChild(item);
        }
        if (dropGroups)
            continue;
        const ItemHandle gh = readInt(group, attr8::Handle);
        const int r = readInt(group, attr8::RowIndex);
        kept.push_back(r >= 0 && r < static_cast<int>(old.size()) && old[r].data == gh
                           ? old[r] : platform::ListBox::Row{gh, GroupRowHeight});
        group.setAttribute(attr8::RowIndex, static_cast<int>(kept.size()) - 1);
    }
    if (dropGroups)                     // each group leaves with its items in one step
        for (int g = groups - 1; g >= 0; --g)
            root.removeChild(root.child(g));
    forgetFlashing(handles);
    s.listWindow->setRows(std::move(kept));
    followTrackedRows(s);
}

} // namespace

bool removeGroupItems(ControlState& s, ItemHandle g, bool reindex)
{
    platform::XmlElement group = findElement(s, g);
    if (group.isNull())
        return false;
    std::vector<ItemHandle> handles;
    std::vector<int> rows;
    takeItemsOut(group, handles, rows);
    deleteRows(s, rows);
    forgetFlashing(handles);
    // Without reindexing the row numbers below are stale; the caller follows up once they agree.
    if (reindex) {
        reindexRows(s, readInt(group, attr8::RowIndex));
        followTrackedRows(s);
    }
    return true;
}

bool GroupListBox::removeItem(ItemHandle h)
{
    ControlState* s = findState();
    if (!s || !s->listWindow)
        return false;
    endRowFilter(*s);
    ElementRecord record;
    platform::XmlElement item;
    if (!readElementRecord(*s, h, record, &item))
        return false;
    // A group is removed with removeGroups, which also takes its items' rows.
    if (record.kind == attr::KindGroup)
        return false;

    item.parent().removeChild(item);
    if (record.avatarIcon != 0)
        platform::releasePicture(record.avatarIcon);
    if (record.greyAvatarIcon != 0)
        platform::releasePicture(record.greyAvatarIcon);
    forgetFlashing({h});

    const int r = record.rowIndex;
    if (r >= 0) {
        s->listWindow->deleteRow(r);
        reindexRows(*s, r - 1);
    }
    followTrackedRows(*s);
    return true;
}

bool GroupListBox::clearItems(std::optional<ItemHandle> group)
{
    ControlState* s = findState();
    if (!s || !s->listWindow || !s->document)
        return false;
    endRowFilter(*s);
    if (group) {
        if (!removeGroupItems(*s, *group, false))
            return false;
        reindexRows(*s, readInt(findElement(*s, *group), attr8::RowIndex) - 1);
        followTrackedRows(*s);
        return true;
    }
    emptyAllGroups(*s, false);
    return true;
}

bool GroupListBox::removeGroups(std::optional<ItemHandle> group)
{
    ControlState* s = findState();
    if (!s || !s->listWindow || !s->document)
        return false;
    endRowFilter(*s);
    if (group) {
        // An item's handle would delete the item's row while the item stayed in its group.
        if (!isGroupHandle(*s, *group))
            return false;
        removeGroupItems(*s, *group, false);
        platform::XmlElement element = findElement(*s, *group);
        const int r = readInt(element, attr8::RowIndex);
        s->document->root().removeChild(element);
        forgetFlashing({*group});
        s->listWindow->deleteRow(r);
        reindexRows(*s, r - 1);
        followTrackedRows(*s);
        return true;
    }
    emptyAllGroups(*s, true);
    return true;
}

} // namespace grouplist
