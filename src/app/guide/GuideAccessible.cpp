/*
 * Presents the guide grid to assistive technology as a table with a single cell. Qt calls
 * gridFactory for a widget, which builds a GridAccessible, and that registers one CellAccessible
 * and hands it out as child 0. The cell stores no position or text: it asks the grid at each
 * query, so it follows the cursor without being told.
 */
#include "app/guide/GuideAccessible.h"

#include "app/guide/GuideGridView.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <mutex>

namespace app {

namespace {

class CellAccessible : public QAccessibleInterface {
public:
    explicit CellAccessible(GuideGridView* grid) : grid_(grid) {}

    bool isValid() const override { return grid_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        if (!grid_ || t != QAccessible::Name)
            return {};
        return grid_->chosenName();
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The cell's area is the one-pixel-wide mark that cellRect gives at the cursor's time, in
    // screen coordinates. It is empty when the cursor is scrolled out of view.
    QRect rect() const override
    {
        if (!grid_)
            return {};
        const QRect r = grid_->cellRect(grid_->cursor().row, grid_->cursor().at);
        return r.isEmpty() ? QRect() : QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.focusable = st.selectable = st.selected = true;
        st.focused = grid_ && grid_->hasFocus();
        return st;
    }

private:
    // Turns null when the grid is destroyed, which isValid() and the checks above rely on.
    QPointer<GuideGridView> grid_;
};

class GridAccessible : public QAccessibleWidget {
public:
    explicit GridAccessible(GuideGridView* grid) : QAccessibleWidget(grid, QAccessible::Table)
    {
        // The cell has no QObject for Qt to find it by, so it is registered by hand. Qt's cache
        // then owns it, and the destructor deletes it through this id.
        cell_ = QAccessible::registerAccessibleInterface(new CellAccessible(grid));
    }
    ~GridAccessible() override { QAccessible::deleteAccessibleInterface(cell_); }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::accessibleInterface(cell_) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child == QAccessible::accessibleInterface(cell_) ? 0 : -1;
    }
    QAccessibleInterface* focusChild() const override { return widget()->hasFocus() ? child(0) : nullptr; }

private:
    QAccessible::Id cell_;
};

// Null for other objects lets Qt go on to its other factories.
QAccessibleInterface* gridFactory(const QString&, QObject* object)
{
    if (auto* grid = qobject_cast<GuideGridView*>(object))
        return new GridAccessible(grid);
    return nullptr;
}

} // namespace

void installGuideAccessibility()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(gridFactory); });
}

} // namespace app
