#pragma once
// Where the keyboard is in 节目指南: a channel and a time. The programme chosen is the one of
// that channel under that time, so Up and Down keep the time across programmes of other lengths
// and a channel without programmes is passed through, not jumped over. Pure: now, the zone and
// the rows come in as values.

#include "channels/grid/GuideGrid.h"

namespace channels {

struct GridCursor {
    int row = 0;
    qint64 at = 0;   // seconds since the epoch, UTC
};

enum class GridMove { Left, Right, Up, Down, PageUp, PageDown, DayBack, DayOn, Now };

// The times the cursor may stand at: what the guides can hold.
struct GridBounds {
    qint64 earliest = 0;
    qint64 latest = 0;
};

// How far Left and Right go where a row has nothing to go to (an empty row, past its last
// programme), and how far back Left lands in a long programme before the one chosen.
constexpr qint64 gridStepSeconds = 1800;

// The cursor after a move. pageRows: the rows of a screen; rows: every row, loaded or not.
GridCursor moveCursor(GridCursor cursor, GridMove move, std::span<const GridRow> rows, int pageRows, qint64 now,
                      const GridBounds& bounds, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The view moved as little as it takes to show the cursor's row and programme (its time, for a
// programme longer than the view).
GridViewport followCursor(GridViewport view, const GridCursor& cursor, std::span<const GridRow> rows);

// The view that opens the grid: the cursor's row at the top and the half hour before now at the
// left edge, so that the programme on air and what was just shown are in view.
GridViewport openingView(GridViewport view, const GridCursor& cursor, qint64 now,
                         const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace channels
