// The list window to assistive technology. A row's interface is kept per element handle, so a
// screen reader that holds on to a row keeps the same element while rows come and go; a row
// whose element is gone reports itself invalid.
#include "grouplist/Accessibility_p.h"

#include "grouplist/ElementRecord.h"
#include "grouplist/WindowProcs.h"
#include "grouplist/RowNumbers.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <mutex>

namespace grouplist {

namespace {

// Looked up afresh on each call and never kept, so callers must handle null whenever the control
// has no state.
ControlState* stateOf(const platform::ListBox* list)
{
    return list ? findControlState(list) : nullptr;
}

// Stores no row number: position, text and state are worked out from the handle on each call. When
// rows inserted above move an element from row 3 to row 5, the same interface answers 5 with no
// update.
class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(platform::ListBox* list, ItemHandle handle) : list_(list), handle_(handle) {}

    bool isValid() const override
    {
        const ControlState* s = stateOf(list_);
        return s && !findElement(*s, handle_).isNull();
    }
    QObject* object() const override { return nullptr; }
    // list_ is a QPointer and turns null when the list window is destroyed, which a screen
    // reader's hold on this row may outlast.
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    QString text(QAccessible::Text t) const override
    {
        ElementRecord record;
        if (!read(record))
            return {};
        switch (t) {
        case QAccessible::Name:
            return record.name;
        case QAccessible::Description:
            // A group has no signature to read out, so its description is empty.
            return record.kind == attr::KindGroup ? QString() : record.signature;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const int row = this->row();
        if (!list_ || row < 0)
            return {};
        // Clipped to the visible client area: a 20 pixel row starting at -10 reports its lower 10
        // pixels. A row scrolled fully out gives an empty rectangle, which state() reads as
        // offscreen.
        const QRect r = list_->itemRect(row).intersected(list_->client()->rect());
        return r.isEmpty() ? QRect() : QRect(list_->client()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        const ControlState* s = stateOf(list_);
        ElementRecord record;
        if (!s || !read(record)) {
            st.invalid = true;
            return st;
        }
        const int row = this->row();
        st.selectable = st.focusable = true;
        // The check on row matters: an element without a row has a negative number, which could
        // equal a selectedRow that is negative because nothing is selected.
        st.selected = row >= 0 && row == s->selectedRow;
        st.focused = row >= 0 && list_->hasFocus() && row == focusRow(*s);
        // Invisible means that the element exists but has no row in the list; offscreen also
        // covers a row that is scrolled out of view.
        st.invisible = row < 0;
        st.offscreen = rect().isEmpty();
        if (record.kind == attr::KindGroup) {
            st.expandable = true;
            st.expanded = record.expanded;
            st.collapsed = !record.expanded;
        } else if (!record.online) {
            st.disabled = true;   // spoken as "unavailable": the channel is off the air
        }
        return st;
    }

    // Also serves ListAccessible::indexOfChild, so both give the same number; -1 when the control
    // has no state.
    int row() const
    {
        const ControlState* s = stateOf(list_);
        if (!s)
            return -1;
        return rowNumber(*s, handle_);
    }

private:
    bool read(ElementRecord& record) const
    {
        const ControlState* s = stateOf(list_);
        return s && readElementRecord(*s, handle_, record);
    }

    QPointer<platform::ListBox> list_;
    ItemHandle handle_;
};

// Makes row interfaces on demand and keeps their ids by element handle. Qt's registry owns the
// interfaces, so the destructor deletes them through those ids.
class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(platform::ListBox* list) : QAccessibleWidget(list, QAccessible::Tree) {}
    ~ListAccessible() override
    {
        for (QAccessible::Id id : std::as_const(rows_))
            QAccessible::deleteAccessibleInterface(id);
    }

    platform::ListBox* list() const { return static_cast<platform::ListBox*>(widget()); }

    // No children are reported until the control state exists, which also makes child() refuse
    // every index until then.
    int childCount() const override { return stateOf(list()) ? list()->count() : 0; }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // The index only serves to find the handle. Asking for the same element at another index
        // later returns the interface made the first time.
        const ItemHandle h = list()->itemData(index);
        if (const auto it = rows_.constFind(h); it != rows_.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto* row = new RowAccessible(list(), h);
        rows_.insert(h, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* row = dynamic_cast<const RowAccessible*>(child);
        return row ? row->row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint p = list()->client()->mapFromGlobal(QPoint(x, y));
        if (!list()->client()->rect().contains(p))
            return nullptr;
        const int row = list()->itemFromPoint(p);
        // The row's rectangle is tested too, so a point in the empty space below the last row
        // gives no child whatever row itemFromPoint names.
        return list()->itemRect(row).contains(p) ? child(row) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const ControlState* s = stateOf(list());
        // A negative focusRow needs no check here: child() returns null for it.
        return s && list()->hasFocus() ? child(focusRow(*s)) : nullptr;
    }

private:
    // Mutable because child() is const but registers a row the first time it is asked for.
    mutable QHash<ItemHandle, QAccessible::Id> rows_;
};

QAccessibleInterface* listFactory(const QString&, QObject* object)
{
    // Every list window is a control's: its record may come a moment after the window, which
    // the interface looks up on each call.
    if (auto* list = qobject_cast<platform::ListBox*>(object))
        return new ListAccessible(list);
    // Null tells Qt that this factory does not handle the object, so it goes on to others.
    return nullptr;
}

void notifyRow(platform::ListBox* list, QAccessible::Event event, int row)
{
    QAccessibleEvent e(list, event);
    // The event names the list and a child index; Qt gets the row's interface from these through
    // ListAccessible::child.
    e.setChild(row);
    QAccessible::updateAccessibility(&e);
}

} // namespace

void installAccessibility()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(listFactory); });
}

// Call after selectedRow has changed: the new row is read from the state, and only the old one is
// passed in.
void announceSelection(const ControlState& s, int oldRow)
{
    if (!s.listWindow)
        return;
    // The old row may have gone with its element: 7 is not announced once the list has shrunk to 5
    // rows.
    if (oldRow >= 0 && oldRow < s.listWindow->count())
        notifyRow(s.listWindow, QAccessible::SelectionRemove, oldRow);
    if (s.selectedRow < 0)
        return;
    notifyRow(s.listWindow, QAccessible::Selection, s.selectedRow);
    // Focus is announced only while the list has it, or a screen reader would be drawn away from
    // the control in use.
    if (s.listWindow->hasFocus())
        notifyRow(s.listWindow, QAccessible::Focus, s.selectedRow);
}

void announceExpansion(const ControlState& s, ItemHandle group)
{
    if (!s.listWindow)
        return;
    const platform::XmlElement e = findElement(s, group);
    if (e.isNull())
        return;
    QAccessible::State changed;
    // These flags say which states changed, not their new values. Both flip on a toggle, and the
    // listener reads the result from RowAccessible::state, so the element must be updated before
    // this call.
    changed.expanded = changed.collapsed = true;
    QAccessibleStateChangeEvent event(s.listWindow, changed);
    event.setChild(rowNumber(s, e));
    QAccessible::updateAccessibility(&event);
}

} // namespace grouplist
