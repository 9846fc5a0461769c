// Placeholder bodies for the painting, mouse and status parts of the control; each function moves
// to its own file as it is written, and this file goes away.
#include "grouplist/Flashing.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/RowPainter.h"
#include "grouplist/WindowProcs.h"

namespace grouplist {

void paintRow(platform::ListBox*, int, std::optional<QRect>, QPainter*, std::optional<int>) {}

// Passes a message on to the state's listProc. A window that is no ListBox turns into a null list
// in the cast, and without a state or a listProc the platform's default procedure answers instead.
intptr_t listWindowProc(QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    auto* list = qobject_cast<platform::ListBox*>(window);
    ControlState* s = findControlState(list);
    if (!s || !s->listProc)
        return platform::defaultWindowProc(window, message, wParam, lParam);
    return s->listProc(window, message, wParam, lParam);
}

// Works like listWindowProc, but finds the state through the host window. hostProc must not be
// this function itself, or the call would never end.
intptr_t hostWindowProc(QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    ControlState* s = findControlStateByHost(window);
    if (!s || !s->hostProc)
        return platform::defaultWindowProc(window, message, wParam, lParam);
    return s->hostProc(window, message, wParam, lParam);
}

std::vector<FlashEntry>& flashList()
{
    // Built on the first call and kept until the process ends. Callers get the one list by
    // reference, so sortGroupItems can point its entries at rebuilt elements in place.
    static std::vector<FlashEntry> list;
    return list;
}

int GroupListBox::addServiceIcon(const QByteArray&, std::optional<Colour>) { return 0; }
bool GroupListBox::setItemOnline(ItemHandle, std::optional<int>) { return false; }
bool GroupListBox::setItemOffline(ItemHandle) { return false; }
void GroupListBox::startFlashing(ItemHandle) {}
void GroupListBox::stopFlashing(ItemHandle) {}
void GroupListBox::useLargeRows() {}
void GroupListBox::useMediumRows(std::optional<bool>) {}
void GroupListBox::useSmallRows(std::optional<bool>) {}
int GroupListBox::selectItem(ItemHandle) { return 0; }

} // namespace grouplist
