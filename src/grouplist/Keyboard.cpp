// The list from the keyboard: moving the selection, opening and closing groups, the owner's
// hooks, type-ahead, and the focus frame that shows where the keys act.
//
// Hooks called from the keyboard get x = y = -1: there is no pointer position to report, and
// an owner that shows something at the pointer shows it at the selected row instead.
#include "grouplist/ElementRecord.h"
#include "grouplist/GroupListBox.h"
#include "grouplist/GroupRows.h"
#include "grouplist/RowPainter.h"
#include "grouplist/TypeAheadClock_p.h"
#include "grouplist/WindowProcs.h"

namespace grouplist {

namespace {

constexpr int NoPointer = -1;
// Letters typed within this time of each other make one prefix; a pause starts a new one.
constexpr std::chrono::milliseconds TypeAheadPause{1000};

TypeAheadClock typeAheadClock = nullptr;   // the list runs on the UI thread alone

std::chrono::steady_clock::time_point typeAheadNow()
{
    return typeAheadClock ? typeAheadClock() : std::chrono::steady_clock::now();
}

bool isGroupRow(const ControlState& s, int row)
{
    return isGroupHandle(s, s.listWindow->itemData(row));
}

// Selects row as a click does (enlargement and repaints included) and brings it into view.
void moveSelection(ControlState& s, int row)
{
    platform::ListBox* list = s.listWindow;
    const int n = list->count();
    if (n == 0)
        return;
    row = std::clamp(row, 0, n - 1);
    if (row != s.selectedRow)
        changeSelection(s, row);
    if (s.listWindow)
        s.listWindow->scrollToRow(s.selectedRow);
}

// The row a page away: the one at the same place of the next (or previous) screenful.
int pageAway(const ControlState& s, int from, bool down)
{
    const platform::ListBox* list = s.listWindow;
    const QRect r = list->itemRect(from);
    const int page = std::max(1, list->client()->height());
    const int row = list->itemFromPoint(QPoint(r.x() + 1, down ? r.y() + page : r.y() - page + r.height() - 1));
    if (row == from)
        return down ? from + 1 : from - 1;
    return row;
}

void setGroupOpen(ControlState& s, ItemHandle group, bool open)
{
    ElementRecord record;
    if (!readElementRecord(s, group, record) || record.expanded == open)
        return;
    if (open)
        expandGroupRows(s, group);
    else
        collapseGroupRows(s, group);
    if (s.listWindow)
        s.listWindow->invalidate(false);
}

// The same as a click on a group row: it opens or closes, and the owner hears of the click.
void toggleGroup(ControlState& s, ItemHandle group)
{
    ElementRecord record;
    if (!readElementRecord(s, group, record))
        return;
    setGroupOpen(s, group, !record.expanded);
    if (s.listWindow)
        s.listWindow->scrollToRow(s.selectedRow);
    callHook(s.groupClickHook, group, NoPointer, NoPointer);
}

int rowOfHandle(const ControlState& s, ItemHandle h)
{
    const platform::XmlElement e = findElement(s, h);
    return e.isNull() ? -1 : readInt(e, attr8::RowIndex);
}

// Arrow keys that open, close and climb the groups.
void sideways(ControlState& s, int row, bool right)
{
    const ItemHandle h = s.listWindow->itemData(row);
    ElementRecord record;
    if (!readElementRecord(s, h, record))
        return;
    if (record.kind == attr::KindGroup) {
        if (right && record.expanded)
            moveSelection(s, row + 1 < s.listWindow->count() && !isGroupRow(s, row + 1) ? row + 1 : row);
        else
            setGroupOpen(s, h, right);
        if (s.listWindow)
            s.listWindow->scrollToRow(s.selectedRow);
        return;
    }
    if (!right)
        moveSelection(s, rowOfHandle(s, record.groupHandle));
}

// The next item, in document order after the selected element and round again, whose name
// starts with prefix; a match in a closed group opens it.
void typeAhead(ControlState& s, QChar typed)
{
    const auto now = typeAheadNow();
    if (now >= s.typeAheadEnds)
        s.typeAhead.clear();
    s.typeAheadEnds = now + TypeAheadPause;
    s.typeAhead += typed;

    struct Candidate {
        ItemHandle item, group;
        QString name;
    };
    std::vector<Candidate> items;
    const platform::XmlElement root = s.document ? s.document->root() : platform::XmlElement();
    for (int g = 0; g < root.childCount(); ++g) {
        const platform::XmlElement group = root.child(g);
        const ItemHandle gh = readInt(group, attr8::Handle);
        for (int i = 0; i < group.childCount(); ++i) {
            const platform::XmlElement item = group.child(i);
            items.push_back({readInt(item, attr8::Handle), gh, item.attributeText(attr8::Name)});
        }
    }
    if (items.empty())
        return;
    // One letter, or the same letter again and again, walks the items that start with it,
    // looking past the selected one; a longer prefix may still match the selected item itself.
    const bool oneLetter = s.typeAhead.count(s.typeAhead.front()) == s.typeAhead.size();
    const QString prefix = oneLetter ? s.typeAhead.left(1) : s.typeAhead;
    size_t start = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].item == s.selectedHandle)
            start = oneLetter ? i + 1 : i;
    for (size_t k = 0; k < items.size(); ++k) {
        const Candidate& c = items[(start + k) % items.size()];
        if (!c.name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        setGroupOpen(s, c.group, true);
        if (rowOfHandle(s, c.item) < 0)
            continue;                           // not among the rows shown (showOnlyRows)
        if (s.listWindow)
            moveSelection(s, rowOfHandle(s, c.item));
        return;
    }
}

} // namespace

int focusRow(const ControlState& s)
{
    if (!s.listWindow || s.listWindow->count() == 0)
        return -1;
    return s.selectedRow >= 0 ? s.selectedRow : 0;
}

bool showsFocusFrame(const ControlState& s, int row)
{
    return s.listWindow && s.listWindow->hasFocus() && row == focusRow(s);
}

void drawFocusFrame(QPainter& p, const QRect& row)
{
    // A dotted line inside the row's edge: it marks where the keys act without taking the
    // place of the frame and fill colours that mark the hovered and selected rows.
    p.save();
    QPen pen(QColor(0x33, 0x33, 0x33), 1, Qt::DotLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(row).adjusted(1.5, 1.5, -1.5, -1.5));
    p.restore();
}

intptr_t handleKeyDown(ControlState& s, int key, Qt::KeyboardModifiers modifiers)
{
    platform::ListBox* list = s.listWindow;
    if (!list || list->count() == 0)
        return 0;
    const int row = focusRow(s);
    const bool nothingSelected = s.selectedRow < 0;
    const ItemHandle h = list->itemData(row);
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));

    switch (key) {
    case Qt::Key_Down:
        moveSelection(s, nothingSelected ? 0 : row + 1);
        return 1;
    case Qt::Key_Up:
        moveSelection(s, nothingSelected ? 0 : row - 1);
        return 1;
    case Qt::Key_Home:
        moveSelection(s, 0);
        return 1;
    case Qt::Key_End:
        moveSelection(s, list->count() - 1);
        return 1;
    case Qt::Key_PageDown:
        moveSelection(s, nothingSelected ? 0 : pageAway(s, row, true));
        return 1;
    case Qt::Key_PageUp:
        moveSelection(s, nothingSelected ? 0 : pageAway(s, row, false));
        return 1;
    case Qt::Key_Right:
    case Qt::Key_Left:
        if (nothingSelected)
            moveSelection(s, 0);
        else
            sideways(s, row, key == Qt::Key_Right);
        return 1;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (nothingSelected)
            return 0;
        if (isGroupHandle(s, h))
            toggleGroup(s, h);
        else
            callHook(s.itemDoubleClickHook, h, NoPointer, NoPointer);
        return 1;
    case Qt::Key_Space:
        if (!plain || nothingSelected)
            return 0;
        if (!isGroupHandle(s, h))
            callHook(s.itemClickHook, h, NoPointer, NoPointer);
        return 1;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        if (key == Qt::Key_F10 && modifiers != Qt::ShiftModifier)
            return 0;
        if (nothingSelected)
            return 0;
        callHook(isGroupHandle(s, h) ? s.groupRightClickHook : s.itemRightClickHook, h, NoPointer, NoPointer);
        return 1;
    default:
        return 0;
    }
}

void setTypeAheadClock(TypeAheadClock clock)
{
    typeAheadClock = clock;
}

intptr_t handleChar(ControlState& s, char16_t typed)
{
    const QChar c(typed);
    if (!c.isLetterOrNumber() && !(c.isPrint() && !s.typeAhead.isEmpty()))
        return 0;
    if (!s.listWindow || s.listWindow->count() == 0)
        return 0;
    typeAhead(s, c);
    return 1;
}

} // namespace grouplist
