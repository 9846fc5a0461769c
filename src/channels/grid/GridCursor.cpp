/*
 * Turns one keyboard move into a new channel row and time, and shifts the viewport to suit.
 * moveCursor lets a step overshoot and clamps row and time once at the end; followCursor then
 * takes that cursor and changes only the view. Cursor and view are passed and returned by value,
 * so nothing is remembered between calls.
 */
#include "channels/grid/GridCursor.h"

#include <QDateTime>
#include <algorithm>

namespace channels {

namespace {

const std::vector<GridProgramme>* programmesOf(std::span<const GridRow> rows, int row)
{
    // The sign is tested before the cast, since a negative row would become a huge size_t. Null
    // covers an empty grid too.
    return row >= 0 && size_t(row) < rows.size() ? &rows[size_t(row)].programmes : nullptr;
}

qint64 stepRight(const std::vector<GridProgramme>& row, qint64 at)
{
    // The programme after the one under the cursor, or after the gap the cursor is in.
    const std::optional<size_t> here = programmeAt(row, at);
    const size_t next = here ? *here + 1 : firstEndingAfter(row, at);
    return next < row.size() ? row[next].start : at + gridStepSeconds;
}

qint64 stepLeft(const std::vector<GridProgramme>& row, qint64 at)
{
    const std::optional<size_t> here = programmeAt(row, at);
    const qint64 from = here ? row[*here].start : at;
    // A programme ends after its own start, so from a programme this finds that same one, and
    // before - 1 is its left neighbour.
    const size_t before = firstEndingAfter(row, from);   // the first that ends after from
    if (before == 0)
        return from - gridStepSeconds;
    // Into the programme before, no further back than a step: a programme of days is entered
    // near where the cursor was, not at its far start.
    const GridProgramme& p = row[before - 1];
    // From 13:00, a neighbour of 10:00-13:00 gives 12:30, one of 12:45-13:00 gives 12:45, and one
    // that ended at 12:00 gives 11:59:59, its last second.
    return std::clamp(from - gridStepSeconds, p.start, p.end - 1);
}

} // namespace

GridCursor moveCursor(GridCursor cursor, GridMove move, std::span<const GridRow> rows, int pageRows, qint64 now,
                      const GridBounds& bounds, const QTimeZone& zone)
{
    static const std::vector<GridProgramme> none;
    const std::vector<GridProgramme>* here = programmesOf(rows, cursor.row);
    const std::vector<GridProgramme>& row = here ? *here : none;
    const int page = std::max(1, pageRows);
    switch (move) {
    case GridMove::Left:
        cursor.at = stepLeft(row, cursor.at);
        break;
    case GridMove::Right:
        cursor.at = stepRight(row, cursor.at);
        break;
    case GridMove::Up:
        cursor.row -= 1;
        break;
    case GridMove::Down:
        cursor.row += 1;
        break;
    case GridMove::PageUp:
        cursor.row -= page;
        break;
    case GridMove::PageDown:
        cursor.row += page;
        break;
    case GridMove::DayBack:
    case GridMove::DayOn:
        // A calendar day in local time: 23 or 25 hours across a change of summer time.
        cursor.at = QDateTime::fromSecsSinceEpoch(cursor.at, zone)
                        .addDays(move == GridMove::DayOn ? 1 : -1)
                        .toSecsSinceEpoch();
        break;
    case GridMove::Now:
        cursor.at = now;
        break;
    }
    cursor.row = rows.empty() ? 0 : std::clamp(cursor.row, 0, int(rows.size()) - 1);
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires; with latest before earliest the cursor stands at earliest.
    cursor.at = std::clamp(cursor.at, bounds.earliest, std::max(bounds.earliest, bounds.latest));
    return cursor;
}

GridViewport followCursor(GridViewport view, const GridCursor& cursor, std::span<const GridRow> rows)
{
    const int whole = view.wholeRows();
    if (cursor.row < view.firstRow)
        view.firstRow = cursor.row;
    else if (cursor.row >= view.firstRow + whole)
        view.firstRow = cursor.row - whole + 1;
    // The last page stays full where it can; with 3 rows and room for 10 the min gives -7 and the
    // max brings it back to 0.
    view.firstRow = std::max(0, std::min(view.firstRow, int(rows.size()) - whole));

    const qint64 span = view.span();
    qint64 from = cursor.at;
    // One second stands for the cursor in a gap or in a programme longer than the view, whose two
    // edges could not both be shown.
    qint64 to = cursor.at + 1;
    if (const std::vector<GridProgramme>* row = programmesOf(rows, cursor.row))
        if (const std::optional<size_t> i = programmeAt(*row, cursor.at); i && (*row)[*i].end - (*row)[*i].start <= span) {
            from = (*row)[*i].start;
            to = (*row)[*i].end;
        }
    if (from < view.start)
        view.start = from;
    else if (to > view.end())
        view.start = to - span;
    return view;
}

GridViewport openingView(GridViewport view, const GridCursor& cursor, qint64 now, const QTimeZone& zone)
{
    view.firstRow = cursor.row;
    // At 12:10 the step back gives 11:40 and the view starts at 11:30.
    view.start = halfHourAtOrBefore(now - gridStepSeconds, zone);
    return view;
}

} // namespace channels
