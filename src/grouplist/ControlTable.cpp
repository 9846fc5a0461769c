// The records of the live list controls, each found by its id or by its list window.
#include "grouplist/ControlTable_p.h"

#include "grouplist/ElementRecord.h"
#include "grouplist/Flashing.h"

#include <QHash>
#include <unordered_map>

namespace grouplist {

namespace {

struct Table {
    ControlId lastId = 0;
    std::unordered_map<ControlId, std::shared_ptr<ControlState>> byId;
    QHash<const QObject*, ControlId> byListWindow;
    platform::PictureHandle arrowPicture = 0;
};

Table& table()
{
    static Table t;
    return t;
}

void releaseDocumentPictures(const platform::XmlDocument& document)
{
    const platform::XmlElement root = document.root();
    const int groups = root.childCount();
    for (int g = 0; g < groups; ++g) {
        const platform::XmlElement group = root.child(g);
        const int items = group.childCount();
        for (int i = 0; i < items; ++i)
            releaseItemPictures(group.child(i));
    }
}

void unregisterControl(ControlId id, const QObject* listWindow)
{
    Table& t = table();
    t.byListWindow.remove(listWindow);
    // Moved out first: the record's destructor may run code that looks the table up.
    auto it = t.byId.find(id);
    if (it == t.byId.end())
        return;
    std::shared_ptr<ControlState> record = std::move(it->second);
    t.byId.erase(it);
    record.reset();
    if (t.byId.empty()) {
        platform::releasePicture(t.arrowPicture);
        t.arrowPicture = 0;
    }
}

} // namespace

ControlState::~ControlState()
{
    if (document)
        releaseDocumentPictures(*document);
    platform::releasePicture(serviceIconStrip);
    // The flash entries of this control name elements of the document about to go.
    std::erase_if(flashList(), [this](const FlashEntry& e) { return e.controlId == id; });
}

ControlId newControlId()
{
    return ++table().lastId;
}

void registerControl(std::unique_ptr<ControlState> state)
{
    Table& t = table();
    const ControlId id = state->id;
    const QObject* list = state->listWindow.data();
    t.byListWindow.insert(list, id);
    t.byId.emplace(id, std::shared_ptr<ControlState>(std::move(state)));
    QObject::connect(list, &QObject::destroyed, [id, list] { unregisterControl(id, list); });
    if (t.arrowPicture == 0)
        t.arrowPicture = platform::loadPicture(groupArrowBitmapBytes());
}

ControlState* findControlState(ControlId id)
{
    const auto& byId = table().byId;
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second.get();
}

ControlState* findControlState(const platform::ListBox* listWindow)
{
    if (!listWindow)
        return nullptr;
    return findControlState(table().byListWindow.value(listWindow, 0));
}

std::shared_ptr<ControlState> holdControlState(const platform::ListBox* listWindow)
{
    if (!listWindow)
        return {};
    const auto& byId = table().byId;
    const auto it = byId.find(table().byListWindow.value(listWindow, 0));
    return it == byId.end() ? nullptr : it->second;
}

size_t controlCount()
{
    return table().byId.size();
}

int32_t& handleCounter()
{
    // Kept when controls go: handles are never reused within a run.
    static int32_t counter = 0;
    return counter;
}

platform::PictureHandle groupArrowPicture()
{
    return table().arrowPicture;
}

} // namespace grouplist
