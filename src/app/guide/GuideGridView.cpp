/*
 * Turns a cursor (a row and a time) and a viewport (first row, start time, size) into a painted,
 * scrollable grid. Moving keys, clicks on a row and whole wheel notches end in setView, which
 * clamps the viewport, mirrors it into the scroll bars, asks the source for rows near the view and
 * schedules a repaint. Answers come back through callbacks into rows_, and generation_ tells those
 * asked before a reload from current ones. Whether a programme is past, on air or to come is not
 * stored but worked out from now() at each use.
 */
#include "app/guide/GuideGridView.h"

#include "app/guide/GuideAccessible.h"
#include "app/guide/GuideSource.h"
#include "channels/watching/DisplayText.h"

#include <QAccessible>
#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace app {

namespace {

using channels::GridMove;

// How far the guide reaches either side of now: what any guide keeps, and a bound for the
// horizontal scroll bar.
constexpr qint64 reachSeconds = 7 * 24 * 3600;
// Rows asked for beyond the view, so that a page's scroll finds them there.
constexpr int rowsAhead = 20;
constexpr int wheelRows = 3;

const QColor lineColour(0xd8, 0xdc, 0xe2);
const QColor pastFill(0xf1, 0xf2, 0xf4);
const QColor onAirFill(0xdd, 0xea, 0xfb);
const QColor chosenFill(0x2f, 0x6f, 0xd6);
const QColor nowColour(0xe0, 0x30, 0x30);
const QColor catchupColour(0x00, 0x80, 0x50);

QString clockOf(qint64 seconds, const QTimeZone& zone)
{
    return QDateTime::fromSecsSinceEpoch(seconds, zone).toString(QStringLiteral("HH:mm"));
}

} // namespace

GuideGridView::GuideGridView(GuideSource& source, QWidget* parent)
    : QAbstractScrollArea(parent), source_(source), clock_([] { return QDateTime::currentSecsSinceEpoch(); })
{
    installGuideAccessibility();
    setObjectName(QStringLiteral("guideGrid"));
    setAccessibleName(QStringLiteral("节目指南"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then does not clear the viewport before painting, so paintEvent has to fill all of it
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    view_.rowHeight = rowHeight;
    view_.pixelsPerMinute = pixelsPerMinute;
    connect(&source_, &GuideSource::channelsChanged, this, [this] {
        // A load says so more than once: one rebuild after them.
        QTimer::singleShot(0, this, &GuideGridView::reloadChannels);
    });
    connect(&source_, &GuideSource::guideChanged, this, &GuideGridView::reloadProgrammes);
    // The line at now moves, and what is on air with it.
    auto* minute = new QTimer(this);
    // The timer also emits chosenChanged, because the chosen programme can go from future to on
    // air to past while the cursor stands still.
    minute->start(30 * 1000);
    connect(minute, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    connect(minute, &QTimer::timeout, this, &GuideGridView::chosenChanged);
    reloadChannels();
}

void GuideGridView::setClock(std::function<qint64()> clock)
{
    clock_ = std::move(clock);
    viewport()->update();
}

void GuideGridView::setTimeZone(const QTimeZone& zone)
{
    zone_ = zone;
    viewport()->update();
}

// Keeps the cursor on the same channel, found by its handle, and leaves its time alone. If the
// cursor was on row 5 and that channel is now row 2, it goes to row 2. If the channel is gone the
// cursor stays at row 5, or on the last row when fewer are left, and at 0 when the list is empty.
void GuideGridView::reloadChannels()
{
    const int32_t was = cursor_.row < rowCount() ? rows_[size_t(cursor_.row)].handle : 0;
    const std::vector<int32_t> handles = source_.channels();
    rows_.assign(handles.size(), {});
    for (size_t i = 0; i < handles.size(); ++i)
        rows_[i].handle = handles[i];
    // asked_ is indexed by the same row numbers as rows_, so the two must have the same length
    // before anything asks for rows.
    asked_.assign(handles.size(), false);
    catchups_.clear();
    // Raised before setCursor below asks again, so that answers still on their way for the old
    // rows are told apart from the new ones.
    ++generation_;
    const auto again = std::find(handles.begin(), handles.end(), was);
    cursor_.row = again == handles.end() ? std::min(cursor_.row, std::max(0, rowCount() - 1))
                                         : int(again - handles.begin());
    setCursor(cursor_, true);
}

// The rows keep their old programmes until new answers replace them, so the grid does not go blank
// while a guide is refreshed. Catch-up data is dropped and looked up again when next needed.
void GuideGridView::reloadProgrammes()
{
    asked_.assign(rows_.size(), false);
    catchups_.clear();
    ++generation_;
    askForRowsInView();
}

void GuideGridView::openAt(int32_t handle)
{
    const auto at = std::find_if(rows_.begin(), rows_.end(), [handle](const channels::GridRow& r) { return r.handle == handle; });
    cursor_ = {at == rows_.end() ? 0 : int(at - rows_.begin()), now()};
    const channels::GridViewport opening = channels::openingView(view_, cursor_, now(), zone_);
    // The row comes into view; the time stays where the opening puts it, what was just shown
    // beside what is on now.
    view_ = opening;
    // Following the cursor may move the start time as well as the first row. Only the row is
    // wanted from it, so the start is put back afterwards and setView runs once more to clamp it
    // and set the scroll bars.
    setCursor(cursor_, true);
    view_.start = opening.start;
    setView(view_);
}

void GuideGridView::askForRowsInView()
{
    // With firstRow 50 and 15 visible rows this covers rows 30 to 84, cut to the rows there are.
    const int from = std::max(0, view_.firstRow - rowsAhead);
    const int to = std::min(rowCount(), view_.firstRow + view_.visibleRows() + rowsAhead);
    for (int r = from; r < to; ++r) {
        if (asked_[size_t(r)])
            continue;
        // Marked before the call, so that an answer given during the call, or another setView
        // while it is pending, does not ask for the row again.
        asked_[size_t(r)] = true;
        const int32_t handle = rows_[size_t(r)].handle;
        source_.programmes(handle, this, [this, r, handle, generation = generation_](std::vector<channels::Programme> found,
                                                                                   bool stillLoading) {
            // By the time an answer comes the rows may have been rebuilt. The generation check
            // drops it then, and the row and handle checks keep the index below within rows_ and
            // on the right channel.
            if (generation != generation_ || r >= rowCount() || rows_[size_t(r)].handle != handle)
                return;
            channels::GridRow& row = rows_[size_t(r)];
            row.programmes = channels::gridProgrammes(std::move(found));
            // A guide still being read is asked again when it is done (guideChanged).
            row.loaded = !stillLoading;
            viewport()->update();
            // The detail and the screen reader follow the chosen cell, which an answer may fill.
            if (r == cursor_.row) {
                emit chosenChanged();
                announce();
            }
        });
    }
}

// Measured from now(), so the limits move along with the clock and are worked out afresh at each
// use.
channels::GridBounds GuideGridView::bounds() const
{
    const qint64 n = now();
    return {n - reachSeconds, n + reachSeconds};
}

QRect GuideGridView::cellsArea() const
{
    return viewport()->rect().adjusted(channelWidth, headerHeight, 0, 0);
}

// Brings a wished-for view within what can be shown; callers may pass a start or first row that is
// out of range. The size is read from the widget first, because the limits below depend on how
// much fits.
void GuideGridView::setView(channels::GridViewport view)
{
    const QRect area = cellsArea();
    view.width = std::max(0, area.width());
    view.height = std::max(0, area.height());
    const channels::GridBounds b = bounds();
    // The inner max keeps the upper limit from falling below the lower one when the view spans
    // more than the whole reach; std::clamp needs them in order.
    view.start = std::clamp(view.start, b.earliest, std::max(b.earliest, b.latest - view.span()));
    view.firstRow = std::clamp(view.firstRow, 0, std::max(0, rowCount() - view.wholeRows()));
    view_ = view;
    syncScrollBars();
    askForRowsInView();
    viewport()->update();
}

// follow scrolls the view until the cursor is in it. A mouse click passes false, since the row
// clicked is already on screen and should not jump under the pointer. The size is refreshed before
// followCursor, which would otherwise work with that of the last setView.
void GuideGridView::setCursor(channels::GridCursor cursor, bool follow)
{
    cursor_ = cursor;
    channels::GridViewport view = view_;
    const QRect area = cellsArea();
    view.width = std::max(0, area.width());
    view.height = std::max(0, area.height());
    if (follow)
        view = channels::followCursor(view, cursor_, rows_);
    setView(view);
    emit chosenChanged();
    announce();
}

void GuideGridView::move(GridMove move)
{
    setCursor(channels::moveCursor(cursor_, move, rows_, view_.wholeRows(), now(), bounds(), zone_), true);
}

void GuideGridView::syncScrollBars()
{
    // Setting a range or a value can call scrollContentsBy at once. Without this flag it would
    // read bars that are only half updated and write them back into view_.
    syncing_ = true;
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - view_.wholeRows()));
    verticalScrollBar()->setPageStep(view_.wholeRows());
    verticalScrollBar()->setValue(view_.firstRow);
    const channels::GridBounds b = bounds();
    // The bar counts minutes from the earliest time, not seconds. The reach of 14 days is 20160
    // minutes, less the span in view, and a start one hour before now stands at 10080 - 60 =
    // 10020.
    horizontalScrollBar()->setRange(0, int(std::max<qint64>(0, b.latest - b.earliest - view_.span()) / 60));
    horizontalScrollBar()->setPageStep(int(view_.span() / 60));
    horizontalScrollBar()->setSingleStep(30);
    horizontalScrollBar()->setValue(int((view_.start - b.earliest) / 60));
    syncing_ = false;
}

// Reads the new position from the bars instead of using the deltas, and repaints through setView
// rather than shifting pixels. A horizontal value of 10020 becomes earliest + 601200 seconds.
void GuideGridView::scrollContentsBy(int, int)
{
    if (syncing_)
        return;
    channels::GridViewport view = view_;
    view.firstRow = verticalScrollBar()->value();
    view.start = bounds().earliest + qint64(horizontalScrollBar()->value()) * 60;
    setView(view);
}

void GuideGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    setView(view_);
}

// Moves made without the focus were not announced, so the current cell is announced when the focus
// arrives.
void GuideGridView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    announce();
}

// The start belongs to a programme and the end does not: at exactly 13:00 one from 12:00 to 13:00
// is past, and one starting at 13:00 is on air.
GuideGridView::When GuideGridView::whenOf(const channels::GridProgramme& p) const
{
    const qint64 n = now();
    return p.end <= n ? When::Past : p.start <= n ? When::OnAir : When::Future;
}

// Remembers a channel without catch-up too, so the source is asked once per channel until the next
// reload. It is called while painting, hence the mutable cache. The reference points into the
// hash: use it before looking up another channel, as an insert may move the entries.
const std::optional<channels::CatchupChannel>& GuideGridView::catchupOf(int32_t handle) const
{
    auto at = catchups_.find(handle);
    if (at == catchups_.end())
        at = catchups_.insert(handle, source_.catchup(handle));
    return *at;
}

// A programme is offered when an address for it can really be built from the channel's archive;
// the address itself is thrown away here. One whose end is not known is not offered.
bool GuideGridView::offersCatchup(int row, const channels::GridProgramme& p) const
{
    if (!p.endKnown || whenOf(p) != When::Past)
        return false;
    const std::optional<channels::CatchupChannel>& archive = catchupOf(rows_[size_t(row)].handle);
    return archive && channels::catchupAddressOf(*archive, {p.start, p.end, p.title}, now(), zone_).ok();
}

// Nothing at all when the grid has no rows. In a gap or an empty row the channel is still given,
// with no programme, and when and catchup keep their defaults, so check programme before reading
// those two.
std::optional<GuideGridView::Chosen> GuideGridView::chosen() const
{
    if (cursor_.row >= rowCount())
        return std::nullopt;
    const channels::GridRow& row = rows_[size_t(cursor_.row)];
    Chosen c{row.handle, channels::displayText(source_.channel(row.handle).name), {}, When::Future, false};
    if (const std::optional<size_t> i = channels::programmeAt(row.programmes, cursor_.at)) {
        c.programme = row.programmes[*i];
        c.when = whenOf(*c.programme);
        c.catchup = offersCatchup(cursor_.row, *c.programme);
    }
    return c;
}

QString GuideGridView::chosenName() const
{
    const std::optional<Chosen> c = chosen();
    if (!c)
        return {};
    if (!c->programme)
        return c->channel + QStringLiteral(", 暂无节目信息");
    const channels::GridProgramme& p = *c->programme;
    // Catch-up is tested before Past because a programme offered for it is past as well, and would
    // otherwise be named as merely over.
    const QString when = c->when == When::OnAir ? QStringLiteral("正在播出")
        : c->catchup                            ? QStringLiteral("回看")
        : c->when == When::Past                 ? QStringLiteral("已播出")
                                                : QStringLiteral("未播出");
    return c->channel + QStringLiteral(", ") + channels::displayText(p.title) + QStringLiteral(", ")
        + clockOf(p.start, zone_) + u'–' + clockOf(p.end, zone_) + QStringLiteral(", ") + when;
}

bool GuideGridView::activate()
{
    const std::optional<Chosen> c = chosen();
    if (!c || !c->programme)
        return false;
    if (c->when == When::OnAir) {
        source_.play(c->handle);
        emit played();
        return true;
    }
    // When the source declines to play the archive this falls through to false, and played() is
    // not emitted.
    if (c->catchup && source_.playCatchup(c->handle, {c->programme->start, c->programme->end, c->programme->title})) {
        emit played();
        return true;
    }
    return false;   // one to come: reminders are another day's work
}

// Gives a mark one pixel wide at the time asked for, not the width of the programme there. With
// firstRow 10, row 12 has its top at 44 + 2 * 40 = 124.
QRect GuideGridView::cellRect(int row, qint64 at) const
{
    if (row < view_.firstRow || row >= view_.firstRow + view_.visibleRows() || at < view_.start || at >= view_.end())
        return {};
    const QRect area = cellsArea();
    return QRect(area.left() + view_.xOf(at), area.top() + (row - view_.firstRow) * view_.rowHeight, 1, view_.rowHeight);
}

// Child 0 is the one cell that GridAccessible offers, whichever programme is chosen. The child
// that has the focus is therefore the same after a move, and a name change is sent along with the
// focus event to say that its text is new.
void GuideGridView::announce()
{
    if (!hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(0);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent named(this, QAccessible::NameChanged);
    named.setChild(0);
    QAccessible::updateAccessibility(&named);
}

// Keys handled here do not reach the base class, which would move the scroll bars with the arrow
// and page keys instead of the cursor.
void GuideGridView::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        move(ctrl ? GridMove::DayBack : GridMove::Left);
        return;
    case Qt::Key_Right:
        move(ctrl ? GridMove::DayOn : GridMove::Right);
        return;
    case Qt::Key_Up:
        move(GridMove::Up);
        return;
    case Qt::Key_Down:
        move(GridMove::Down);
        return;
    case Qt::Key_PageUp:
        move(GridMove::PageUp);
        return;
    case Qt::Key_PageDown:
        move(GridMove::PageDown);
        return;
    case Qt::Key_Home:
        move(GridMove::Now);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activate();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void GuideGridView::wheelEvent(QWheelEvent* event)
{
    // A touchpad sends parts of a notch: they add up to one.
    const QPoint delta = event->angleDelta();
    wheelRest_ += delta;
    const int rest = delta.y() != 0 ? wheelRest_.y() : wheelRest_.x();
    // One notch is 120 units: touchpad events of 30 add up to 30, 60 and 90, which give 0, and the
    // fourth gives one notch.
    const int notches = rest / 120;
    event->accept();
    if (notches == 0)
        return;
    wheelRest_ = QPoint();
    channels::GridViewport view = view_;
    // Shift+wheel goes along time (some systems turn it into a sideways wheel themselves).
    if (event->modifiers() & Qt::ShiftModifier || delta.y() == 0)
        view.start -= notches * channels::gridStepSeconds;
    else
        view.firstRow -= notches * wheelRows;
    // Turning the wheel away from the person counts as positive and goes to earlier rows or times,
    // hence the subtractions above. They may go past either end, which setView corrects.
    setView(view);
}

void GuideGridView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QRect area = cellsArea();
    if (at.y() < area.top() || rowCount() == 0)
        return;
    channels::GridCursor cursor = cursor_;
    // With firstRow 10, a click at y 130 gives (130 - 44) / 40 = 2, so row 12. A click below the
    // last row chooses the last row.
    cursor.row = std::min(rowCount() - 1, view_.firstRow + (at.y() - area.top()) / view_.rowHeight);
    // A click on the channel column changes the row and keeps the cursor's time.
    if (at.x() >= area.left())
        cursor.at = view_.timeAt(at.x() - area.left());
    // The focus is taken first, because announce(), which setCursor calls, says nothing without
    // it.
    setFocus(Qt::MouseFocusReason);
    setCursor(cursor, false);
}

// Qt sends the second press of a double click here and not to mousePressEvent, so the cell is
// chosen first and then played. In the channel column the row is chosen without playing.
void GuideGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    if (event->position().x() >= cellsArea().left())
        activate();
}

// The cells are painted in coordinates that start at their own corner, clipped so that they cannot
// run into the channel column or the header. save and restore keep that shift and clip away from
// the parts painted after them, which use the viewport's coordinates.
void GuideGridView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    const channels::GridLayout layout = channels::layoutGrid(rows_, view_);
    const QRect area = cellsArea();
    p.save();
    p.setClipRect(area);
    p.translate(area.topLeft());
    paintCells(p, layout);
    p.restore();
    paintChannels(p, layout);
    paintHeader(p, area);
    // The line at now, over the header and the cells.
    const qint64 n = now();
    if (n >= view_.start && n < view_.end()) {
        const int x = area.left() + view_.xOf(n);
        p.setPen(QPen(nowColour, 2));
        p.drawLine(x, headerHeight - 10, x, viewport()->height());
    }
}

void GuideGridView::paintHeader(QPainter& p, const QRect& area) const
{
    const QRect header(0, 0, viewport()->width(), headerHeight);
    p.fillRect(header, QColor(0xf6, 0xf7, 0xf9));
    p.setPen(lineColour);
    p.drawLine(0, headerHeight - 1, viewport()->width(), headerHeight - 1);
    QFont bold = font();
    bold.setBold(true);
    p.save();
    // Keeps labels and ticks of columns that begin left of the cells out of the corner above the
    // channel names.
    p.setClipRect(QRect(area.left(), 0, area.width(), headerHeight));
    const std::vector<channels::GridColumn> columns = channels::gridColumns(view_, zone_);
    for (size_t i = 0; i < columns.size(); ++i) {
        const channels::GridColumn& c = columns[i];
        const int x = area.left() + c.x;
        p.setPen(c.newDay ? QColor(0x90, 0x98, 0xa4) : lineColour);
        p.drawLine(x, c.newDay ? 0 : headerHeight / 2, x, headerHeight);
        p.setPen(QColor(0x33, 0x38, 0x40));
        p.setFont(font());
        // A half hour left of the edge would stand at the edge under a time it is not.
        if (c.time >= view_.start)
            p.drawText(QRect(x + 4, headerHeight / 2, 80, headerHeight / 2), Qt::AlignLeft | Qt::AlignVCenter, c.label);
        if (c.newDay) {
            // The day held at the left edge gives way to the next day's as it comes.
            const int left = std::max(x, area.left()) + 4;
            const auto next = std::find_if(columns.begin() + qsizetype(i) + 1, columns.end(),
                                           [](const channels::GridColumn& n) { return n.newDay; });
            // The next day's position limits this label. With the next day 60 pixels into the
            // cells, a label held at the edge runs from 184 to 236 and is elided to 52 pixels; at
            // 4 pixels the width comes to 0 and the label is gone.
            const int right = next == columns.end() ? area.right() : area.left() + next->x - 4;
            p.setFont(bold);
            p.drawText(QRect(left, 0, std::max(0, right - left), headerHeight / 2), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(bold).elidedText(c.dayLabel, Qt::ElideRight, std::max(0, right - left)));
        }
    }
    p.restore();
    p.setFont(bold);
    p.setPen(QColor(0x33, 0x38, 0x40));
    p.drawText(QRect(8, 0, channelWidth - 8, headerHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("频道"));
}

// Asks the source for name, number and logo at each paint, for the rows of the layout only. The
// row positions use the same (r - firstRow) * rowHeight as paintCells, and have to, for names and
// programmes to line up.
void GuideGridView::paintChannels(QPainter& p, const channels::GridLayout& layout) const
{
    const QRect column(0, headerHeight, channelWidth, viewport()->height() - headerHeight);
    p.fillRect(column, QColor(0xfa, 0xfa, 0xfb));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFontMetrics metrics(font());
    for (int r = layout.firstRow; r < layout.endRow; ++r) {
        const int32_t handle = rows_[size_t(r)].handle;
        const GuideSource::Channel channel = source_.channel(handle);
        const QRect row(0, headerHeight + (r - layout.firstRow) * rowHeight, channelWidth, rowHeight);
        if (r == cursor_.row)
            p.fillRect(row, QColor(0xe8, 0xef, 0xfb));
        p.setPen(QColor(0x70, 0x78, 0x84));
        p.drawText(QRect(row.left() + 4, row.top(), 36, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   channel.number > 0 ? QString::number(channel.number) : QString());
        const QImage logo = source_.logo(handle);
        const QRect logoRect(row.left() + 46, row.top() + 6, 28, 28);
        // The space for the logo is kept when there is none, so that all names begin at the same
        // x.
        if (!logo.isNull())
            p.drawImage(logoRect, logo);
        p.setPen(QColor(0x20, 0x24, 0x2a));
        const QRect name(logoRect.right() + 8, row.top(), row.right() - logoRect.right() - 12, rowHeight);
        p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(channels::displayText(channel.name), Qt::ElideRight, name.width()));
        p.setPen(lineColour);
        p.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    }
    p.drawLine(channelWidth - 1, headerHeight, channelWidth - 1, viewport()->height());
}

// Paints in two passes: first the row lines and the words for rows without programmes, then the
// programme cells over them. The chosen programme is looked up once, from the cursor's row and
// time.
void GuideGridView::paintCells(QPainter& p, const channels::GridLayout& layout) const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plain(font());
    const QFontMetrics strong(bold);
    const std::optional<size_t> chosenIndex = cursor_.row < rowCount()
        ? channels::programmeAt(rows_[size_t(cursor_.row)].programmes, cursor_.at) : std::nullopt;
    for (int r = layout.firstRow; r < layout.endRow; ++r) {
        const channels::GridRow& row = rows_[size_t(r)];
        const int y = (r - layout.firstRow) * rowHeight;
        p.setPen(lineColour);
        p.drawLine(0, y + rowHeight - 1, view_.width, y + rowHeight - 1);
        if (row.programmes.empty()) {
            p.setPen(QColor(0x98, 0xa0, 0xaa));
            p.setFont(font());
            const QString words = row.loaded ? QStringLiteral("暂无节目信息") : QStringLiteral("正在读取节目……");
            p.drawText(QRect(8, y, view_.width - 16, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, words);
            // An empty row has no cell to fill with the chosen colour, so the cursor is shown as a
            // frame around the whole row.
            if (r == cursor_.row) {
                p.setPen(QPen(chosenFill, 2));
                p.drawRect(QRect(1, y + 1, view_.width - 2, rowHeight - 3));
            }
        }
    }
    for (const channels::GridCell& cell : layout.cells) {
        const channels::GridProgramme& programme = rows_[size_t(cell.row)].programmes[cell.programme];
        const When when = whenOf(programme);
        // In a gap chosenIndex is empty, and an empty optional equals no index, so no cell is
        // marked.
        const bool chosen = cell.row == cursor_.row && chosenIndex == cell.programme;
        // Leaves one pixel free at the right and the bottom, so that the fill does not cover the
        // row line from the first pass or the divider drawn below.
        const QRect box = cell.rect.adjusted(0, 0, -1, -1);
        p.fillRect(box, chosen ? chosenFill : when == When::OnAir ? onAirFill : when == When::Past ? pastFill : Qt::white);
        p.setPen(lineColour);
        p.drawLine(box.right() + 1, box.top(), box.right() + 1, box.bottom());
        // Inside the part in view, so that a programme begun long ago still shows its title.
        QRect text = box.adjusted(std::max(0, -box.left()) + 6, 0, -6, 0);
        // A cell 16 pixels wide leaves 16 - 12 = 4 for text and shows only its colour.
        if (text.width() <= 4)
            continue;
        if (when == When::Past && offersCatchup(cell.row, programme)) {
            const QString mark = QStringLiteral("回看");
            const int markWidth = plain.horizontalAdvance(mark) + 8;
            // The mark is left out when it would take half the room or more. Where it is drawn,
            // the text area is shortened so that the title is elided before it.
            if (text.width() > markWidth * 2) {
                p.setPen(chosen ? Qt::white : catchupColour);
                p.setFont(font());
                p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, mark);
                text.setRight(text.right() - markWidth);
            }
        }
        const bool onAir = when == When::OnAir;
        p.setFont(onAir ? bold : font());
        p.setPen(chosen ? QColor(Qt::white) : when == When::Past ? QColor(0x70, 0x76, 0x80) : QColor(0x18, 0x1c, 0x22));
        // The title must be measured in the font it is drawn with: bold is usually wider, and
        // plain metrics would elide it too late.
        const QFontMetrics& metrics = onAir ? strong : plain;
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(channels::displayText(programme.title), Qt::ElideRight, text.width()));
    }
}

} // namespace app
