#include "channels/grid/GuideGrid.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace channels {

std::vector<GridProgramme> gridProgrammes(std::vector<Programme> programmes)
{
    std::stable_sort(programmes.begin(), programmes.end(),
                     [](const Programme& a, const Programme& b) { return a.start < b.start; });
    std::vector<GridProgramme> cells;
    cells.reserve(programmes.size());
    for (size_t i = 0; i < programmes.size(); ++i) {
        Programme& p = programmes[i];
        GridProgramme cell{p.start, 0, std::move(p.title), true};
        if (p.stop) {
            cell.end = *p.stop;
        } else {
            // Until the next programme that starts later; the last one gets a nominal hour.
            auto next = std::find_if(programmes.begin() + qsizetype(i) + 1, programmes.end(),
                                     [&](const Programme& n) { return n.start > cell.start; });
            cell.endKnown = next != programmes.end();
            cell.end = cell.endKnown ? next->start : cell.start + unknownLengthSeconds;
        }
        if (!cells.empty())
            cell.start = std::max(cell.start, cells.back().end);
        if (cell.end <= cell.start)
            continue;
        cells.push_back(std::move(cell));
    }
    return cells;
}

size_t firstEndingAfter(const std::vector<GridProgramme>& row, qint64 at)
{
    // Cells follow one another, so their ends are in order as their starts are.
    return size_t(std::partition_point(row.begin(), row.end(), [at](const GridProgramme& p) { return p.end <= at; })
                  - row.begin());
}

std::optional<size_t> programmeAt(const std::vector<GridProgramme>& row, qint64 at)
{
    const size_t i = firstEndingAfter(row, at);
    if (i < row.size() && row[i].start <= at)
        return i;
    return std::nullopt;
}

int GridViewport::visibleRows() const
{
    return rowHeight > 0 ? (std::max(height, 0) + rowHeight - 1) / rowHeight : 0;
}

int GridViewport::wholeRows() const
{
    return rowHeight > 0 ? std::max(1, height / rowHeight) : 1;
}

qint64 GridViewport::span() const
{
    return pixelsPerMinute > 0 ? qint64(std::ceil(std::max(width, 0) * 60.0 / pixelsPerMinute)) : 0;
}

int GridViewport::xOf(qint64 time) const
{
    // Far times are held just outside the view: a programme of days stays a sane rectangle.
    const double x = double(time - start) * pixelsPerMinute / 60.0;
    return int(std::lround(std::clamp(x, -1.0, double(width) + 1.0)));
}

qint64 GridViewport::timeAt(int x) const
{
    return start + (pixelsPerMinute > 0 ? qint64(std::floor(x * 60.0 / pixelsPerMinute)) : 0);
}

GridLayout layoutGrid(std::span<const GridRow> rows, const GridViewport& view)
{
    GridLayout layout;
    layout.firstRow = std::clamp(view.firstRow, 0, int(rows.size()));
    layout.endRow = std::min(int(rows.size()), layout.firstRow + view.visibleRows());
    const qint64 end = view.end();
    for (int r = layout.firstRow; r < layout.endRow; ++r) {
        const std::vector<GridProgramme>& row = rows[size_t(r)].programmes;
        const int y = (r - layout.firstRow) * view.rowHeight;
        for (size_t i = firstEndingAfter(row, view.start); i < row.size() && row[i].start < end; ++i) {
            const int left = view.xOf(row[i].start);
            const int right = view.xOf(row[i].end);
            if (right <= left)
                continue;   // narrower than a pixel at this scale
            layout.cells.push_back({r, i, QRect(left, y, right - left, view.rowHeight), row[i].start < view.start,
                                    row[i].end > end});
        }
    }
    return layout;
}

qint64 halfHourAtOrBefore(qint64 time, const QTimeZone& zone)
{
    // In local time, so that a zone half or three quarters of an hour off UTC still gets :00 and :30.
    const qint64 offset = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(time, zone));
    const qint64 local = time + offset;
    const qint64 floored = local - (((local % 1800) + 1800) % 1800);
    return floored - offset;
}

std::vector<GridColumn> gridColumns(const GridViewport& view, const QTimeZone& zone)
{
    std::vector<GridColumn> columns;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QDate lastDay;
    const qint64 end = view.end();
    // Offsets change by whole half hours (DST, the rare half-hour zones), so a column every 1800 s
    // from a local half hour stays on local half hours across a change; the labels say the clock.
    for (qint64 t = halfHourAtOrBefore(view.start, zone); t < end; t += 1800) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(t, zone);
        GridColumn column{t, view.xOf(t), local.toString(QStringLiteral("HH:mm")), false, {}};
        if (local.date() != lastDay) {
            column.newDay = true;
            column.dayLabel = chinese.toString(local.date(), QStringLiteral("M月d日 ddd"));
            lastDay = local.date();
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

} // namespace channels
