// Ordering a group's items online first, and saving the document.
#include "grouplist/GroupListBox.h"

#include "grouplist/ElementRecord.h"
#include "grouplist/Flashing.h"
#include "grouplist/GroupRows.h"
#include "grouplist/Logging.h"
#include "grouplist/WindowProcs.h"

#include <unordered_map>

namespace grouplist {

// The items are rebuilt as new elements, the online ones first, each part in its previous
// order. The rows stay where they are; each only shows another item, and the selection and
// hover follow their items to their new rows.
void sortGroupItems(ControlState& s, platform::XmlElement group)
{
    if (group.isNull() || !s.document)
        return;
    const int n = group.childCount();
    std::vector<int> rows;
    std::vector<ElementRecord> online, offline;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        ElementRecord record;
        readItemAttributes(group.child(i), record);
        rows.push_back(record.rowIndex);
        (record.online ? online : offline).push_back(std::move(record));
    }
    for (int i = n - 1; i >= 0; --i)
        group.removeChild(group.child(i));

    std::vector<ItemHandle> handles;
    std::unordered_map<ItemHandle, platform::XmlElement> rebuilt;
    handles.reserve(n);
    int k = 0;
    for (auto* part : {&online, &offline}) {
        for (ElementRecord& record : *part) {
            platform::XmlElement item = s.document->createElement(ElementTag(record.handle).utf8());
            record.rowIndex = rows[k++];
            handles.push_back(record.handle);
            writeElementRecord(item, record);
            group.appendChild(item);
            rebuilt.emplace(record.handle, item);
        }
    }

    // A flashing item's entry must follow it to its new element: the old one is gone.
    for (FlashEntry& entry : flashList())
        if (auto it = rebuilt.find(entry.handle); it != rebuilt.end())
            entry.element = it->second;

    if (!s.listWindow)
        return;
    for (int m = 0; m < n; ++m)
        if (rows[m] != -1)
            s.listWindow->setItemData(rows[m], handles[m]);
    followTrackedRows(s);
    for (int m = 0; m < n; ++m)
        if (rows[m] != -1)
            paintRow(s.listWindow, rows[m]);
}

void GroupListBox::sortAllGroups()
{
    ControlState* s = findState();
    if (!s || !s->document)
        return;
    endRowFilter(*s);
    const platform::XmlElement root = s->document->root();
    const int groups = root.childCount();
    for (int g = 0; g < groups; ++g)
        sortGroupItems(*s, root.child(g));
}

void GroupListBox::saveToFile(const QString& path) const
{
    const ControlState* s = findState();
    if (!s || !s->document)
        return;
    // Nobody hears of the failure but the journal: the design gives this call no result.
    QString reason;
    if (!s->document->save(path, &reason))
        qCWarning(lcGrouplist) << "list not saved to" << path << ":" << reason;
}

} // namespace grouplist
