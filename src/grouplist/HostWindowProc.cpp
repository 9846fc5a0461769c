// The procedure installed on the window that hosts a list: it paints the list's rows, keeps
// the list as large as itself and gives the list its background colour.
#include "grouplist/GroupListBox.h"
#include "grouplist/WindowProcs.h"

namespace grouplist {

namespace {

intptr_t passOn(const ControlState* s, QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    if (s && s->hostProc)
        return s->hostProc(window, message, wParam, lParam);
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

} // namespace

intptr_t hostWindowProc(ControlId id, QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    ControlState* s = findControlState(id);

    if (message == platform::msg::DrawItem) {
        auto* record = reinterpret_cast<const platform::DrawItemRecord*>(lParam);
        if (!record || record->controlType != platform::OdtListBox)
            return passOn(s, window, message, wParam, lParam);
        // Only a painter given by the list can be drawn with: without one the painter would
        // ask the list to repaint, which would come straight back here.
        if (record->painter) {
            paintRow(qobject_cast<platform::ListBox*>(record->itemWindow), record->itemId,
                     record->itemRect, record->painter);
        }
        return 1;
    }
    if (!s)
        return passOn(s, window, message, wParam, lParam);

    if (message == platform::msg::Size) {
        const intptr_t result = passOn(s, window, message, wParam, lParam);
        if (s->listWindow) {
            s->listWindow->setGeometry(0, 0, window->width(), window->height());
            s->listWindow->update();
        }
        return result;
    }
    if (message == platform::msg::CtlColorListBox)
        return s->backColor;
    return passOn(s, window, message, wParam, lParam);
}

} // namespace grouplist
