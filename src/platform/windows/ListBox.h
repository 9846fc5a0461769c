#pragma once
// The owner-drawn list window: rows of variable height that hold only an integer (item data)
// and their height, a vertical scroll bar, and nothing drawn by itself. Every visible row is
// drawn by sending DrawItem to the parent window, whose procedure paints it.
//
// Mouse input reaches the window's procedure chain (WindowProc.h) as messages; the default
// procedure of a ListBox does nothing with them.

#include "platform/windows/WindowProc.h"

#include <QAbstractScrollArea>
#include <QVector>
#include <cstdint>
#include <vector>

namespace platform {

class ListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Row {
        int32_t data = 0;
        int height = 0;
    };
    static constexpr int DefaultRowHeight = 16;
    // Heights beyond this are refused (setItemHeight) or clipped (the bulk forms), as a list box
    // does; it also keeps the total height of a very long list within an int.
    static constexpr int MaxRowHeight = 255;
    // One click on the scroll arrows moves by one small row of the list control.
    static constexpr int ScrollStep = 20;

    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    int count() const;
    int32_t itemData(int row) const;             // -1 for a row that does not exist
    int itemHeight(int row) const;               // -1 for a row that does not exist
    QRect itemRect(int row) const;               // client coordinates; empty when no such row
    // The row nearest to a client point (the last row below the rows, 0 above), -1 when empty.
    int itemFromPoint(QPoint p) const;

    int addRow();                                // the new row's number
    int insertRow(int at);                       // the number inserted at; at < 0 or > count appends
    bool deleteRow(int row);                     // later rows move up
    bool setItemData(int row, int32_t data);
    bool setItemHeight(int row, int height);

    // Bulk forms for operations that rebuild many rows at once; each costs one pass.
    void insertRows(int at, const std::vector<Row>& rows);
    void removeRows(int at, int n);
    const std::vector<Row>& rows() const { return rows_; }
    void setRows(std::vector<Row> rows);
    // Goes up whenever a row comes, goes or gets other data (never for a new height): a caller
    // that keeps a lookup from data to rows knows when to make it again.
    uint64_t dataVersion() const { return dataVersion_; }

    // Scrolls as little as makes the whole row visible (its top, when it is taller than the
    // client area).
    void scrollToRow(int row);

    // Paints one row now, through the parent's DrawItem handling.
    void repaintRow(int row);
    // Invalidates the whole client area; the next paint redraws every visible row.
    void invalidate(bool eraseBackground = true);

    // The client area (the viewport) as a widget: where rows are painted and mouse events land.
    QWidget* client() const { return viewport(); }

    // Number of rows painted through DrawItem since creation (for tests of the paint paths).
    int paintedRowCount() const { return paintedRows_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int rowTop(int row) const;
    void rowsChanged(int fromRow);
    void updateScrollBar();
    void ensureTops() const;

    std::vector<Row> rows_;
    mutable std::vector<int> tops_;              // prefix sums of heights, valid below dirtyFrom_
    mutable int dirtyFrom_ = 0;
    int totalHeight_ = 0;                        // sum of all heights, kept as rows change
    uint64_t dataVersion_ = 1;
    bool painting_ = false;                      // inside paintEvent: row repaints are deferred
    int paintedRows_ = 0;
};

} // namespace platform
