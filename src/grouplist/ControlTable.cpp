// The process-wide records of every created list control.
#include "grouplist/ControlState.h"

#include "grouplist/ElementRecord.h"
#include "grouplist/Flashing.h"

namespace grouplist {

std::vector<std::unique_ptr<ControlState>>& controlTable()
{
    static std::vector<std::unique_ptr<ControlState>> table;
    return table;
}

ControlState* findControlState(const platform::ListBox* listWindow)
{
    // A record whose window has gone holds a null pointer and must never match an object that
    // was never created (whose list window is null too).
    if (!listWindow)
        return nullptr;
    for (const auto& s : controlTable())
        if (s->listWindow.data() == listWindow)
            return s.get();
    return nullptr;
}

ControlState* findControlStateByHost(const QWidget* host)
{
    if (!host)
        return nullptr;
    for (const auto& s : controlTable())
        if (s->hostWindow.data() == host)
            return s.get();
    return nullptr;
}

int32_t& handleCounter()
{
    static int32_t counter = 0;
    return counter;
}

platform::PictureHandle& groupArrowPicture()
{
    static platform::PictureHandle picture = 0;
    return picture;
}

namespace {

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

} // namespace

void releaseControlTables()
{
    // The flash entries refer to elements of the documents about to go.
    flashList().clear();
    for (const auto& s : controlTable()) {
        if (s->document)
            releaseDocumentPictures(*s->document);
        platform::releasePicture(s->serviceIconStrip);
        s->serviceIconStrip = 0;
    }
    controlTable().clear();
    platform::releasePicture(groupArrowPicture());
    groupArrowPicture() = 0;
    // handleCounter is kept: handles are never reused within a run.
}

} // namespace grouplist
