// Flashing avatars. Every flashing item of the process has an entry in one list; each control
// runs a 300 ms timer on its list window, and every tick moves every flashing avatar one pixel
// right and down or back, and drops the entries of items that stopped flashing. A timer
// ticks only its own control's entries, so each avatar moves once per period however many
// controls flash.
#include "grouplist/Flashing.h"

#include "grouplist/ElementRecord.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/WindowProcs.h"
#include "grouplist/RowNumbers.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace grouplist {

namespace {

constexpr int FlashPeriodMs = 300;

void startFlashTimer(platform::ListBox* list)
{
    auto* timer = new QTimer(list);          // goes with the list window
    timer->setObjectName(QStringLiteral("flashTimer"));
    QObject::connect(timer, &QTimer::timeout, list, [list] { flashTick(list); });
    timer->start(FlashPeriodMs);
}

bool hasEntry(ControlId control, ItemHandle h)
{
    const auto& entries = flashList();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const FlashEntry& e) { return e.handle == h && e.controlId == control; });
}

// Handles a tick for one entry; false when the entry is done with.
bool tickEntry(const FlashEntry& entry)
{
    ControlState* s = findControlState(entry.controlId);
    platform::ListBox* list = s ? s->listWindow.data() : nullptr;
    if (!list)
        return false;
    // Looked up by handle every time: the item may have been removed since the last tick.
    platform::XmlElement e = findElement(*s, entry.handle);
    if (e.isNull())
        return false;
    const int row = rowNumber(*s, e);
    const bool flashing = std::abs(e.attributeNumber(attr::Flashing)) > 1e-7;
    e.setAttribute(attr::AvatarOffset, flashing && readInt(e, attr::AvatarOffset) == 0 ? 1 : 0);
    if (row > -1)
        platform::sendMessage(list, repaintRowMessage, row);
    return flashing;
}

} // namespace

std::vector<FlashEntry>& flashList()
{
    static std::vector<FlashEntry> list;
    return list;
}

void flashTick(const platform::ListBox* list)
{
    auto& entries = flashList();
    // Last entry first, so that dropping one leaves the positions still to come in place.
    for (int p = static_cast<int>(entries.size()) - 1; p >= 0; --p) {
        if (p >= static_cast<int>(entries.size()))
            continue;
        const FlashEntry entry = entries[p];
        if (list && entry.listWindow && entry.listWindow != list)
            continue;
        if (tickEntry(entry))
            continue;
        if (p < static_cast<int>(entries.size()) && entries[p].handle == entry.handle
            && entries[p].controlId == entry.controlId)
            entries.erase(entries.begin() + p);
    }
}

void GroupListBox::startFlashing(ItemHandle h)
{
    ControlState* s = findState();
    if (!s || !s->listWindow)
        return;
    ElementRecord record;
    platform::XmlElement e;
    if (!readElementRecord(*s, h, record, &e) || record.kind == attr::KindGroup || record.flashing)
        return;
    e.setAttribute(attr::Flashing, 1);
    // A flash stopped within the last tick still has its entry; a second one would move the
    // avatar twice per tick and it would seem to stand still.
    if (!hasEntry(s->id, h))
        flashList().push_back(FlashEntry{s->id, s->listWindow, h, {}});
    if (!s->flashTimerStarted) {
        s->flashTimerStarted = true;
        startFlashTimer(s->listWindow);
    }
}

void GroupListBox::stopFlashing(ItemHandle h)
{
    ControlState* s = findState();
    if (!s)
        return;
    ElementRecord record;
    platform::XmlElement e;
    if (!readElementRecord(*s, h, record, &e) || record.kind == attr::KindGroup || !record.flashing)
        return;
    e.setAttribute(attr::Flashing, 0);
}

} // namespace grouplist
