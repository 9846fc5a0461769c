#pragma once
// 节目指南's arithmetic: channels down, time across. A row holds one channel's programmes in
// order of start, made to follow one another without overlap; a viewport says which rows and
// which span of time are on screen; the layout finds the cells in view by binary search, so a
// step of the view costs the same at 100 channels and at 100,000. QtCore alone: the window draws
// what this says, and the tables test it without one.

#include "channels/xmltv/XmltvSchedule.h"

#include <QRect>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace channels {

struct GridProgramme {
    qint64 start = 0;   // seconds since the epoch, UTC
    qint64 end = 0;     // > start
    QString title;
    bool endKnown = true;   // false: the guide said neither a stop nor a next start
};

struct GridRow {
    int32_t handle = 0;
    bool loaded = false;                    // its programmes have been asked for and came
    std::vector<GridProgramme> programmes;  // by start; each ends at or before the next starts
};

// How long a last programme runs in the grid when the guide gives it no end.
constexpr qint64 unknownLengthSeconds = 3600;

// A channel's programmes as cells: in order of start; one without a stop runs to the next
// start; one that starts inside the one before it starts where that one ends (the earlier keeps
// its time), and one that is left with no time at all (0 seconds, a stop before its start, or
// wholly inside the one before) has no cell.
std::vector<GridProgramme> gridProgrammes(std::vector<Programme> programmes);

// The programme of a row under a time, or nothing in a gap.
std::optional<size_t> programmeAt(const std::vector<GridProgramme>& row, qint64 at);
// The first programme that has not ended by `at` (the row's size when none).
size_t firstEndingAfter(const std::vector<GridProgramme>& row, qint64 at);

struct GridViewport {
    int firstRow = 0;
    int rowHeight = 40;
    int height = 400;              // pixels of the cells' area
    int width = 800;
    qint64 start = 0;              // the time at the left edge
    double pixelsPerMinute = 4.0;

    int visibleRows() const;       // rows wholly or partly in view
    int wholeRows() const;         // rows wholly in view, at least 1
    qint64 span() const;           // seconds across the width
    qint64 end() const { return start + span(); }
    int xOf(qint64 time) const;    // may lie outside the width
    qint64 timeAt(int x) const;
};

struct GridCell {
    int row = 0;                   // in the rows given
    size_t programme = 0;          // in that row
    QRect rect;                    // in the cells' area, clipped to it by a pixel at most
    bool cutLeft = false;          // the programme began before the view
    bool cutRight = false;
};

struct GridLayout {
    int firstRow = 0;
    int endRow = 0;                // one past the last row in view
    std::vector<GridCell> cells;   // row by row, in order of time
};

// The cells in view; rows not loaded have none.
GridLayout layoutGrid(std::span<const GridRow> rows, const GridViewport& view);

// The times of the header: every half hour in zone's local time across the view.
struct GridColumn {
    qint64 time = 0;
    int x = 0;
    QString label;        // "12:30"
    bool newDay = false;  // the first column of a local day (or of the view)
    QString dayLabel;     // "1月5日 周二" on those
};
std::vector<GridColumn> gridColumns(const GridViewport& view, const QTimeZone& zone = QTimeZone::systemTimeZone());
// The half hour of local time at or before `time`.
qint64 halfHourAtOrBefore(qint64 time, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace channels
