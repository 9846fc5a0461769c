// The procedure installed on every list window: hover tracking, hit-testing rows and their
// service icons, selection, group toggling and the owner's hooks.
#include "grouplist/ElementRecord.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/GroupRows.h"
#include "grouplist/RowPainter.h"
#include "grouplist/WindowProcs.h"

#include <QPointer>

namespace grouplist {

namespace {

// The list window that asked to be told when the mouse leaves it; one for the whole process.
QPointer<QWidget>& trackedWindowRef()
{
    static QPointer<QWidget> window;
    return window;
}

intptr_t passOn(const ControlState* s, QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    if (s && s->listProc)
        return s->listProc(window, message, wParam, lParam);
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

int32_t rowHandle(const platform::ListBox* list, int row)
{
    return row < 0 ? -1 : list->itemData(row);
}

struct Hit {
    int row = -1;
    bool onRow = false;                      // false: below the rows (or no rows at all)
};

Hit hitTest(const platform::ListBox* list, int x, int y)
{
    Hit hit;
    hit.row = list->itemFromPoint(QPoint(x, y));
    const QRect r = list->itemRect(hit.row);
    hit.onRow = !r.isEmpty() && y < r.y() + r.height();
    return hit;
}

// Position (from 1) of the drawn service icon strictly containing a row-relative point, 0 for
// none; its id goes to *id. Icons are drawn only in the large layout and only left of the row's
// right edge, so only those can be hit.
int serviceIconAt(const ControlState& s, const QRect& row, int count, const QList<int32_t>& ids, QPoint rowPoint,
                  int32_t* id = nullptr)
{
    if (row.height() != LargeRowHeight)
        return 0;                            // only the large layout shows service icons
    const ServiceIconLayout icons = serviceIconRects(s.serviceIconLimit, count, ids, row);
    for (int i = 0; i < icons.rects.size(); ++i) {
        const QRect r = icons.rects[i];
        const int right = r.x() + r.width();
        const int bottom = r.y() + r.height();
        if (right >= row.width())
            continue;                        // not drawn, so not there to be hit
        if (r.x() < rowPoint.x() && rowPoint.x() < right && r.y() < rowPoint.y() && rowPoint.y() < bottom) {
            if (id)
                *id = icons.ids[i];
            return i + 1;
        }
    }
    return 0;
}

bool isMouseInput(uint32_t message)
{
    switch (message) {
    case platform::msg::MouseMove:
    case platform::msg::LButtonDown:
    case platform::msg::LButtonUp:
    case platform::msg::LButtonDblClk:
    case platform::msg::RButtonDown:
        return true;
    default:
        return false;
    }
}

void leaveHoverRow(ControlState& s, int x, int y)
{
    const int old = s.hoverRow;
    s.hoverRow = -1;
    s.hoverHandle = 0;
    s.hotIcon = 0;
    paintRow(s.listWindow, old);
    if (s.listWindow)
        callHook(s.rowLeaveHook, rowHandle(s.listWindow, old), x, y);
}

void enterRow(ControlState& s, int row, int x, int y)
{
    const int old = s.hoverRow;
    s.hoverRow = row;
    s.hoverHandle = rowHandle(s.listWindow, row);
    // The hot icon belonged to the row left behind; the new row's is worked out from the
    // pointer, never carried over.
    s.hotIcon = 0;
    paintRow(s.listWindow, old);
    callHook(s.rowLeaveHook, s.listWindow ? rowHandle(s.listWindow, old) : -1, x, y);
    if (!s.listWindow)
        return;
    paintRow(s.listWindow, row);
    updateHotIcon(s, row, x, y);
    if (!s.listWindow)
        return;
    callHook(s.rowEnterHook, rowHandle(s.listWindow, row), x, y);
}

void mouseMove(ControlState& s, QWidget* window, int x, int y)
{
    // The platform reports the mouse leaving a window by itself; remembering which window is
    // tracked keeps the leave bookkeeping the same for every control.
    if (trackedWindowRef() != window)
        trackedWindowRef() = window;

    const Hit hit = hitTest(s.listWindow, x, y);
    if (hit.onRow) {
        if (hit.row == s.hoverRow)
            updateHotIcon(s, hit.row, x, y);
        else
            enterRow(s, hit.row, x, y);
    } else if (s.hoverRow != -1) {
        leaveHoverRow(s, x, y);
    }
}

intptr_t handleMouse(ControlState& s, QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    QPointer<QWidget> alive(window);
    const int x = platform::lParamX(lParam);
    const int y = platform::lParamY(lParam);

    switch (message) {
    case platform::msg::MouseMove:
        mouseMove(s, window, x, y);
        return alive ? passOn(&s, window, message, wParam, lParam) : 0;

    case platform::msg::LButtonUp: {
        const Hit hit = hitTest(s.listWindow, x, y);
        if (!hit.onRow) {
            if (s.selectedRow != -1)
                clearSelection(s);
            return passOn(&s, window, message, wParam, lParam);
        }
        const intptr_t result = passOn(&s, window, message, wParam, lParam);
        if (!alive || !s.listWindow)
            return result;
        if (hit.row != s.selectedRow)
            changeSelection(s, hit.row);
        handleClick(s, message, hit.row, x, y);
        return result;
    }

    case platform::msg::LButtonDblClk: {
        const Hit hit = hitTest(s.listWindow, x, y);
        const intptr_t result = passOn(&s, window, message, wParam, lParam);
        if (hit.onRow && alive && s.listWindow)
            handleClick(s, message, hit.row, x, y);
        return result;
    }

    case platform::msg::RButtonDown: {
        const Hit hit = hitTest(s.listWindow, x, y);
        const intptr_t result = passOn(&s, window, message, wParam, lParam);
        if (!hit.onRow || !alive || !s.listWindow)
            return result;
        const int32_t h = rowHandle(s.listWindow, hit.row);
        callHook(isGroupHandle(s, h) ? s.groupRightClickHook : s.itemRightClickHook, h, x, y);
        return result;
    }

    default:
        return passOn(&s, window, message, wParam, lParam);
    }
}

} // namespace

void callHook(const Hook& hook, int32_t a, int32_t b, int32_t c)
{
    // A hook may replace the hooks (or do anything else) while it runs, so it runs from a copy.
    const Hook copy = hook;
    if (copy)
        copy(a, b, c);
}

QWidget* trackedWindow()
{
    return trackedWindowRef();
}

intptr_t listWindowProc(QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam)
{
    auto* list = qobject_cast<platform::ListBox*>(window);
    // Held for the whole message: a hook may destroy the list window, and with it the record.
    const std::shared_ptr<ControlState> held = holdControlState(list);
    ControlState* s = held.get();
    if (!s)
        return platform::defaultWindowProc(window, message, wParam, lParam);

    if (message == repaintRowMessage) {
        paintRow(list, static_cast<int>(wParam));
        return 1;
    }
    if (message == platform::msg::MouseLeave) {
        trackedWindowRef() = nullptr;
        if (s->hoverRow != -1)
            leaveHoverRow(*s, platform::lParamX(lParam), platform::lParamY(lParam));
        return passOn(s, window, message, wParam, lParam);
    }
    if (message == platform::msg::SetFocus || message == platform::msg::KillFocus) {
        paintRow(list, focusRow(*s));
        return passOn(s, window, message, wParam, lParam);
    }
    if (message == platform::msg::KeyDown || message == platform::msg::Char) {
        if (!window->isEnabled())
            return passOn(s, window, message, wParam, lParam);
        const intptr_t taken = message == platform::msg::KeyDown
            ? handleKeyDown(*s, int(wParam), Qt::KeyboardModifiers::fromInt(int(lParam)))
            : handleChar(*s, char16_t(wParam));
        return taken ? taken : passOn(s, window, message, wParam, lParam);
    }
    if (isMouseInput(message)) {
        // While the host is disabled (a list load is running) the list takes no mouse input,
        // as a disabled window's children take none.
        if (!window->isEnabled())
            return passOn(s, window, message, wParam, lParam);
        return handleMouse(*s, window, message, wParam, lParam);
    }
    return passOn(s, window, message, wParam, lParam);
}

void handleClick(ControlState& s, uint32_t message, int row, int x, int y)
{
    platform::ListBox* list = s.listWindow;
    if (!list)
        return;
    const int32_t h = list->itemData(row);
    ElementRecord record;
    if (!readElementRecord(s, h, record))
        return;
    const bool group = record.kind == attr::KindGroup;

    if (message == platform::msg::LButtonDblClk) {
        callHook(group ? s.groupDoubleClickHook : s.itemDoubleClickHook, h, x, y);
        return;
    }
    if (message != platform::msg::LButtonUp)
        return;

    if (group) {
        if (record.expanded)
            collapseGroupRows(s, h);
        else
            expandGroupRows(s, h);
        platform::sendMessage(list, repaintRowMessage, record.rowIndex);
        callHook(s.groupClickHook, h, x, y);
        return;
    }
    if (record.serviceIconCount == 0) {
        callHook(s.itemClickHook, h, x, y);
        return;
    }
    const QRect rowRect = list->itemRect(row);
    const QPoint rowPoint(x - rowRect.x(), y - rowRect.y());
    int32_t id = 0;
    if (serviceIconAt(s, rowRect, record.serviceIconCount, record.serviceIcons, rowPoint, &id) != 0)
        callHook(s.serviceIconClickHook, h, id, 0);
    else
        callHook(s.itemClickHook, h, rowPoint.x(), rowPoint.y());
}

void updateHotIcon(ControlState& s, int row, int x, int y)
{
    platform::ListBox* list = s.listWindow;
    if (!list)
        return;
    const platform::XmlElement e = findElement(s, list->itemData(row));
    if (e.isNull())
        return;
    const int count = readInt(e, attr::IconCount);
    if (count == 0)
        return;
    const QList<int32_t> ids = parseServiceIcons(e.attributeText(attr::Icons));
    const QRect rowRect = list->itemRect(row);
    const int hot = serviceIconAt(s, rowRect, count, ids, QPoint(x - rowRect.x(), y - rowRect.y()));
    if (hot != s.hotIcon)
        paintRow(list, row, {}, nullptr, hot);
}

} // namespace grouplist
