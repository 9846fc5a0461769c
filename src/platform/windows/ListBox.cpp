#include "platform/windows/ListBox.h"

#include "platform/pictures/Colour.h"

#include <QAccessible>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

// Tells assistive technology that rows came or went (first..last), or that all may have changed.
void announceRows(ListBox* list, QAccessibleTableModelChangeEvent::ModelChangeType change, int first = -1,
                  int last = -1)
{
    // Cheap when nobody listens: Qt hands the event on only to a running bridge or handler.
    QAccessibleTableModelChangeEvent event(list, change);
    event.setFirstRow(first);
    event.setLastRow(last);
    QAccessible::updateAccessibility(&event);
}

} // namespace

namespace {

ListBox::Row cleanRow(ListBox::Row row)
{
    row.height = std::clamp(row.height, 0, ListBox::MaxRowHeight);
    return row;
}

int heightOf(const std::vector<ListBox::Row>& rows, size_t from, size_t to)
{
    int sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += rows[i].height;
    return sum;
}

} // namespace

ListBox::ListBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every pixel of the client area is painted in paintEvent, background included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(ScrollStep);
    tops_.assign(1, 0);
}

ListBox::~ListBox()
{
    // The base classes still send events to the client area while they tear it down; by then
    // this is no longer a ListBox and no procedure may see them.
    releaseWindowProc(this);
}

int ListBox::count() const
{
    return static_cast<int>(rows_.size());
}

int32_t ListBox::itemData(int row) const
{
    if (row < 0 || row >= count())
        return -1;
    return rows_[row].data;
}

int ListBox::itemHeight(int row) const
{
    if (row < 0 || row >= count())
        return -1;
    return rows_[row].height;
}

QRect ListBox::itemRect(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const int top = rowTop(row) - verticalScrollBar()->value();
    return QRect(0, top, viewport()->width(), rows_[row].height);
}

int ListBox::itemFromPoint(QPoint p) const
{
    if (rows_.empty())
        return -1;
    const int y = p.y() + verticalScrollBar()->value();
    if (y < 0)
        return 0;
    ensureTops();
    // The last row whose top is at or above y; below the rows that is the last row.
    const auto begin = tops_.begin();
    const auto it = std::upper_bound(begin, begin + count(), y);
    return std::max(0, static_cast<int>(it - begin) - 1);
}

int ListBox::addRow()
{
    return insertRow(-1);
}

int ListBox::insertRow(int at)
{
    if (at < 0 || at > count())
        at = count();
    rows_.insert(rows_.begin() + at, Row{0, DefaultRowHeight});
    ++dataVersion_;
    totalHeight_ += DefaultRowHeight;
    rowsChanged(at);
    announceRows(this, QAccessibleTableModelChangeEvent::RowsInserted, at, at);
    return at;
}

bool ListBox::deleteRow(int row)
{
    if (row < 0 || row >= count())
        return false;
    totalHeight_ -= rows_[row].height;
    rows_.erase(rows_.begin() + row);
    ++dataVersion_;
    rowsChanged(row);
    announceRows(this, QAccessibleTableModelChangeEvent::RowsRemoved, row, row);
    return true;
}

bool ListBox::setItemData(int row, int32_t data)
{
    if (row < 0 || row >= count())
        return false;
    rows_[row].data = data;
    ++dataVersion_;
    return true;
}

bool ListBox::setItemHeight(int row, int height)
{
    if (row < 0 || row >= count() || height < 0 || height > MaxRowHeight)
        return false;
    totalHeight_ += height - rows_[row].height;
    rows_[row].height = height;
    rowsChanged(row);
    return true;
}

void ListBox::insertRows(int at, const std::vector<Row>& rows)
{
    if (rows.empty())
        return;
    if (at < 0 || at > count())
        at = count();
    const auto first = rows_.insert(rows_.begin() + at, rows.begin(), rows.end());
    std::transform(first, first + static_cast<ptrdiff_t>(rows.size()), first, cleanRow);
    ++dataVersion_;
    totalHeight_ += heightOf(rows_, at, at + rows.size());
    rowsChanged(at);
    announceRows(this, QAccessibleTableModelChangeEvent::RowsInserted, at, at + int(rows.size()) - 1);
}

void ListBox::removeRows(int at, int n)
{
    if (at < 0 || at >= count() || n <= 0)
        return;
    const int end = at + std::min(n, count() - at);
    totalHeight_ -= heightOf(rows_, at, end);
    rows_.erase(rows_.begin() + at, rows_.begin() + end);
    ++dataVersion_;
    rowsChanged(at);
    announceRows(this, QAccessibleTableModelChangeEvent::RowsRemoved, at, end - 1);
}

void ListBox::setRows(std::vector<Row> rows)
{
    std::transform(rows.begin(), rows.end(), rows.begin(), cleanRow);
    rows_ = std::move(rows);
    ++dataVersion_;
    totalHeight_ = heightOf(rows_, 0, rows_.size());
    rowsChanged(0);
    announceRows(this, QAccessibleTableModelChangeEvent::ModelReset);
}

void ListBox::scrollToRow(int row)
{
    if (row < 0 || row >= count())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int top = rowTop(row);
    const int bottom = top + rows_[row].height;
    const int visible = viewport()->height();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + visible)
        bar->setValue(std::min(top, bottom - visible));
}

void ListBox::repaintRow(int row)
{
    const QRect rect = itemRect(row).intersected(viewport()->rect());
    if (rect.isEmpty())
        return;
    // A row repainted from inside a paint (a DrawItem handler asking for another row) cannot be
    // painted recursively; it joins the next paint instead. So does a row of a window that is
    // not on screen (being mapped, made again or minimised): nothing can be shown at once there,
    // and painting into such a window is what a window system may not survive.
    const QWindow* handle = window()->windowHandle();
    if (painting_ || !handle || !handle->isExposed())
        viewport()->update(rect);
    else
        viewport()->repaint(rect);
}

void ListBox::invalidate(bool)
{
    // Every paint fills the exposed background before the rows, so there is nothing to keep.
    viewport()->update();
}

void ListBox::paintEvent(QPaintEvent* event)
{
    QWidget* host = parentWidget();
    const QRect exposed = event->rect();
    QPainter painter(viewport());
    painting_ = true;

    const intptr_t colour = host ? sendMessage(host, msg::CtlColorListBox, 0, platform::windowHandle(this)) : -1;
    painter.fillRect(exposed, colour == -1 ? QColor(Qt::white) : toQColor(static_cast<int32_t>(colour)));

    if (host) {
        // A handler may change the rows while they are drawn, so every bound is read anew.
        for (int row = itemFromPoint(exposed.topLeft()); row >= 0 && row < count(); ++row) {
            const QRect rect = itemRect(row);
            if (rect.top() > exposed.bottom())
                break;
            if (!rect.intersects(exposed))
                continue;
            DrawItemRecord record;
            record.controlType = OdtListBox;
            record.itemId = row;
            record.itemWindow = this;
            record.painter = &painter;
            record.itemRect = rect;
            record.itemData = rows_[row].data;
            painter.save();
            sendMessage(host, msg::DrawItem, 0, reinterpret_cast<intptr_t>(&record));
            painter.restore();
            ++paintedRows_;
        }
    }
    painting_ = false;
}

void ListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

bool ListBox::viewportEvent(QEvent* event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

void ListBox::scrollContentsBy(int, int)
{
    viewport()->update();
    // The rows moved under a pointer that stood still (wheel, scroll bar): the procedures hear
    // where it is now, as after a move, so that hover follows the rows on the screen.
    if (!isEnabled() || !viewport()->underMouse())
        return;
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos(screen()));
    if (viewport()->rect().contains(pointer))
        sendMessage(this, msg::MouseMove, 0, makeLParam(pointer.x(), pointer.y()));
}

int ListBox::rowTop(int row) const
{
    ensureTops();
    return tops_[row];
}

void ListBox::ensureTops() const
{
    const int n = count();
    if (dirtyFrom_ >= n && static_cast<int>(tops_.size()) == n + 1)
        return;
    // tops_[0 .. dirtyFrom_] are still right: only the rows after a change move.
    const int from = std::min(dirtyFrom_, n);
    tops_.resize(n + 1);
    for (int i = from; i < n; ++i)
        tops_[i + 1] = tops_[i] + rows_[i].height;
    dirtyFrom_ = n;
}

void ListBox::rowsChanged(int fromRow)
{
    dirtyFrom_ = std::min(dirtyFrom_, fromRow);
    updateScrollBar();
    viewport()->update();
}

void ListBox::updateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(std::max(1, page));
    // Shrinking the range moves the position back inside it, so a list that lost rows at the
    // bottom never stays scrolled past its end.
    bar->setRange(0, std::max(0, totalHeight_ - page));
}

} // namespace platform
