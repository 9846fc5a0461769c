// 节目指南's arithmetic as tables: a channel's programmes made into cells, the cells in a view,
// the header's half hours across days and summer time, the keyboard's moves and the view that
// follows them. Times are Berlin's, which has summer time: 2027 goes over on 28 March and back
// on 31 October.
#include "channels/grid/GridCursor.h"
#include "channels/grid/GuideGrid.h"

#include <QDateTime>
#include <QtTest>

using namespace channels;

namespace {

// This needs Europe/Berlin in the machine's time zone data. The times without a zone of their own
// in the tables are read and printed in it, so results don't depend on the machine's own zone.
const QTimeZone berlin("Europe/Berlin");

// Parsing yields a time in the machine's zone, so only its date and time are kept and put into
// Berlin's. "2027-01-05 10:00" thus becomes 09:00 UTC on any machine.
qint64 t(const QString& local)
{
    const QDateTime at = QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(at.date(), at.time(), berlin).toSecsSinceEpoch();
}

// Expected strings carry the day and time but no month and no offset, so 02:30 before and after
// the October change would print alike.
QString clock(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, berlin).toString(QStringLiteral("dd HH:mm"));
}

// An absent stop stays absent, leaving gridProgrammes to work out the end; the tables pass {} for
// it.
Programme p(const QString& start, std::optional<QString> stop, const QString& title)
{
    return {t(start), stop ? std::optional(t(*stop)) : std::nullopt, title};
}

QStringList describe(const std::vector<GridProgramme>& cells)
{
    QStringList out;
    // A "?" after the title marks an end that was assumed rather than given or taken from the next
    // start, so the tables check endKnown along with the times.
    for (const GridProgramme& c : cells)
        out << clock(c.start) + u'-' + clock(c.end) + u' ' + c.title + (c.endKnown ? QString() : u"?"_qs);
    return out;
}

// Rows of programmes given as "HH:mm-HH:mm title" on 2027-01-05 (a day that ends past midnight
// with "+1").
GridRow row(int32_t handle, const QStringList& spans)
{
    std::vector<Programme> programmes;
    for (const QString& s : spans) {
        const QString times = s.section(u' ', 0, 0);
        // The "+" has to be removed before parsing, since the date format has no place for it:
        // "00:30+" is read as "2027-01-06 00:30".
        const auto day = [](QString hm) {
            const bool next = hm.endsWith(u'+');
            hm.remove(u'+');
            return t((next ? u"2027-01-06 "_qs : u"2027-01-05 "_qs) + hm);
        };
        // The title is all that follows the first space, so it may hold spaces itself.
        programmes.push_back({day(times.section(u'-', 0, 0)), day(times.section(u'-', 1, 1)), s.section(u' ', 1)});
    }
    // Rows are built by gridProgrammes, so the layout and cursor tests also rest on the rules that
    // programmesBecomeCells checks.
    return {handle, true, gridProgrammes(std::move(programmes))};
}

// Channel 0: short and long ones; 1: one programme of three days; 2: nothing; 3: a gap.
std::vector<GridRow> fixture()
{
    // The tables for cells in view, key moves and the following view are worked out from these
    // spans; changing one means working those out again. Expected cells name a row by its index
    // here (0 to 3), not by its handle (10 to 13).
    std::vector<GridRow> rows{
        row(10, {"10:00-10:30 早间新闻", "10:30-12:00 电视剧", "12:00-12:10 天气", "12:10-13:00 午间新闻"}),
        {11, true, gridProgrammes({p("2027-01-04 00:00", "2027-01-07 00:00", "三天直播")})},
        {12, true, {}},
        row(13, {"09:00-11:00 纪录片", "11:30-12:30 体育"}),
    };
    return rows;
}

} // namespace

// The test tables hold their values by meta type, so these types are declared before any column
// uses them, and outside the unnamed namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(std::vector<channels::Programme>)
Q_DECLARE_METATYPE(channels::GridMove)

class TestGuideGrid : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test, except that one ending in _data fills the table
    // for its namesake, which then runs once for each row. The names must therefore match in
    // pairs.
    void programmesBecomeCells_data();
    void programmesBecomeCells();
    void cellsInView_data();
    void cellsInView();
    void onlyTheRowsInViewAreLaidOut();
    void headerHalfHours_data();
    void headerHalfHours();
    void keyMoves_data();
    void keyMoves();
    void aDayIsACalendarDay_data();
    void aDayIsACalendarDay();
    void theViewFollowsTheCursor_data();
    void theViewFollowsTheCursor();
};

void TestGuideGrid::programmesBecomeCells_data()
{
    QTest::addColumn<std::vector<Programme>>("programmes");
    QTest::addColumn<QStringList>("cells");
    const auto d = [](const QString& hm) { return u"2027-01-05 "_qs + hm; };
    QTest::newRow("out of order") << std::vector<Programme>{p(d("11:00"), d("12:00"), "B"), p(d("10:00"), d("11:00"), "A")}
                                  << QStringList{"05 10:00-05 11:00 A", "05 11:00-05 12:00 B"};
    // A takes B's start, 10:45, as its end and counts as known. B has nothing after it, so it gets
    // an hour, to 11:45, and the mark.
    QTest::newRow("no stop: to the next start, the last an hour unsure")
        << std::vector<Programme>{p(d("10:00"), {}, "A"), p(d("10:45"), {}, "B")}
        << QStringList{"05 10:00-05 10:45 A", "05 10:45-05 11:45 B?"};
    // 零 comes before A and has the same start, but as it is dropped it must not push A's start
    // along.
    QTest::newRow("0 seconds and a stop before the start have no cell")
        << std::vector<Programme>{p(d("10:00"), d("10:00"), "零"), p(d("10:00"), d("10:30"), "A"),
                                  p(d("11:00"), d("10:50"), "倒")}
        << QStringList{"05 10:00-05 10:30 A"};
    // B moves from 10:40 to 11:00 but keeps its stop at 11:30, so it is shortened and not shifted.
    QTest::newRow("overlap: the later starts where the earlier ends")
        << std::vector<Programme>{p(d("10:00"), d("11:00"), "A"), p(d("10:40"), d("11:30"), "B")}
        << QStringList{"05 10:00-05 11:00 A", "05 11:00-05 11:30 B"};
    // Moved to A's end, B would start at 12:00 and stop at 11:00, so nothing is left of it; C is
    // untouched.
    QTest::newRow("wholly inside the one before")
        << std::vector<Programme>{p(d("10:00"), d("12:00"), "A"), p(d("10:30"), d("11:00"), "B"), p(d("12:00"), d("13:00"), "C")}
        << QStringList{"05 10:00-05 12:00 A", "05 12:00-05 13:00 C"};
    // Sorting by start must keep the given order among equals. Otherwise B would take 10:00-11:00
    // and A would vanish.
    QTest::newRow("same start: the first given keeps it")
        << std::vector<Programme>{p(d("10:00"), d("10:30"), "A"), p(d("10:00"), d("11:00"), "B")}
        << QStringList{"05 10:00-05 10:30 A", "05 10:30-05 11:00 B"};
    QTest::newRow("three days") << std::vector<Programme>{p("2027-01-04 00:00", "2027-01-07 00:00", "长")}
                                << QStringList{"04 00:00-07 00:00 长"};
}

void TestGuideGrid::programmesBecomeCells()
{
    QFETCH(std::vector<Programme>, programmes);
    QFETCH(QStringList, cells);
    QCOMPARE(describe(gridProgrammes(programmes)), cells);
}

void TestGuideGrid::cellsInView_data()
{
    // 4 px a minute, 600 px: 150 minutes from the start; rows 40 high.
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("cells");   // "row:programme x,y wxh <>" (< cut left, > cut right)
    // 12:10 is 130 minutes in, so x is 520; its end at 13:00 would be 720 and is cut to 601,
    // giving a width of 81. Cut edges lie one pixel outside the view, at -1 and 601, hence 602 for
    // the three-day programme. Row 2 has no cells but still takes its 40 px, which puts row 3 at y
    // 120.
    QTest::newRow("from 10:00") << 0 << "2027-01-05 10:00"
                                << QStringList{"0:0 0,0 120x40", "0:1 120,0 360x40", "0:2 480,0 40x40",
                                               "0:3 520,0 81x40 >", "1:0 -1,40 602x40 <>", "3:0 -1,120 241x40 <",
                                               "3:1 360,120 240x40"};
    // y counts from the first row shown while the row number stays the index in the whole list:
    // row 3 is at 80. The 09:00 programme ends 45 minutes in, at 180, and is 181 wide from -1.
    QTest::newRow("from 10:15, rows from 1") << 1 << "2027-01-05 10:15"
                                             << QStringList{"1:0 -1,0 602x40 <>", "3:0 -1,80 181x40 <",
                                                            "3:1 300,80 240x40"};
    QTest::newRow("past the guide's end") << 0 << "2027-01-07 01:00" << QStringList{};
}

void TestGuideGrid::cellsInView()
{
    QFETCH(int, firstRow);
    QFETCH(QString, start);
    QFETCH(QStringList, cells);
    const std::vector<GridRow> rows = fixture();
    // The fields are first row, row height, view height, view width, start time and pixels a
    // minute; 160 px hold the four rows exactly.
    GridViewport view{firstRow, 40, 160, 600, t(start), 4.0};
    QStringList got;
    for (const GridCell& c : layoutGrid(rows, view).cells)
        got << QStringLiteral("%1:%2 %3,%4 %5x%6").arg(c.row).arg(c.programme).arg(c.rect.x()).arg(c.rect.y())
                   .arg(c.rect.width()).arg(c.rect.height())
                   + (c.cutLeft || c.cutRight ? u" "_qs + (c.cutLeft ? u"<"_qs : QString()) + (c.cutRight ? u">"_qs : QString()) : u""_qs);
    QCOMPARE(got, cells);
}

void TestGuideGrid::onlyTheRowsInViewAreLaidOut()
{
    // 100,000 rows of which the last is not loaded yet; the view near the end shows 5 and a half.
    std::vector<GridRow> rows(100000);
    // The last row is left as constructed, without programmes, so it is counted in the layout's
    // range but adds no cell.
    for (size_t i = 0; i < rows.size() - 1; ++i)
        rows[i] = row(int32_t(i + 1), {"10:00-11:00 甲", "11:00-12:00 乙"});
    // Five and a half rows from 99996 would reach past the list, so endRow, which is one past the
    // last row, must stop at 100000. Both programmes of a row overlap the 150 minutes from 10:30.
    GridViewport view{99996, 40, 220, 600, t("2027-01-05 10:30"), 4.0};
    const GridLayout layout = layoutGrid(rows, view);
    QCOMPARE(layout.firstRow, 99996);
    QCOMPARE(layout.endRow, 100000);
    QCOMPARE(layout.cells.size(), size_t(3 * 2));   // rows 99996..99998; 99999 has nothing yet
    QCOMPARE(layout.cells.back().row, 99998);
    // A first row beyond the list must give an empty layout, not an access outside it.
    view.firstRow = 200000;
    QVERIFY(layoutGrid(rows, view).cells.empty());
}

void TestGuideGrid::headerHalfHours_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("start");   // in zone
    QTest::addColumn<int>("minutes");     // across the view
    QTest::addColumn<QStringList>("columns");
    // The first column is the half hour already running at the start, 23:00 for 23:10. It carries
    // the day, as does the first column after midnight.
    QTest::newRow("midnight") << "Europe/Berlin" << "2027-01-05 23:10" << 90
                              << QStringList{"23:00 1月5日 周二", "23:30", "00:00 1月6日 周三", "00:30"};
    // The minutes are elapsed ones: 120 from 01:00 reach 04:00 on the clock, because 03:00 comes
    // straight after 01:30's half hour.
    QTest::newRow("spring forward: no 02:00 or 02:30") << "Europe/Berlin" << "2027-03-28 01:00" << 120
                                                       << QStringList{"01:00 3月28日 周日", "01:30", "03:00", "03:30"};
    QTest::newRow("fall back: 02:00 and 02:30 twice") << "Europe/Berlin" << "2027-10-31 01:30" << 150
                                                      << QStringList{"01:30 10月31日 周日", "02:00", "02:30", "02:00",
                                                                     "02:30"};
    // Nepal is 5:45 ahead of UTC, so 10:00 there is 04:15 UTC. Rounding the epoch seconds to 1800
    // would give 09:45 and 10:15, so the rounding has to be done in local time.
    QTest::newRow("three quarters off UTC") << "Asia/Kathmandu" << "2027-01-05 10:05" << 60
                                            << QStringList{"10:00 1月5日 周二", "10:30", "11:00"};
}

void TestGuideGrid::headerHalfHours()
{
    QFETCH(QString, zone);
    QFETCH(QString, start);
    QFETCH(int, minutes);
    QFETCH(QStringList, columns);
    const QTimeZone z(zone.toUtf8());
    QVERIFY(z.isValid());
    const QDateTime at = QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd HH:mm"));
    // Fall back: the first 01:30 is the summer one.
    const qint64 from = QDateTime(at.date(), at.time(), z).toSecsSinceEpoch();
    const GridViewport view{0, 40, 400, minutes * 4, from, 4.0};
    QStringList got;
    qint64 last = 0;
    for (const GridColumn& c : gridColumns(view, z)) {
        got << c.label + (c.newDay ? u' ' + c.dayLabel : QString());
        // A column that began before the view may stand at most one pixel left of it, though by
        // time 23:00 would be at -40 in a view from 23:10.
        QVERIFY(c.x >= -1 && c.x <= view.width);
        // Zero means there is no earlier column. Neighbours are 1800 real seconds apart even where
        // the clock jumps.
        if (last)
            QCOMPARE(c.time - last, qint64(1800));
        last = c.time;
    }
    QCOMPARE(got, columns);
}

void TestGuideGrid::keyMoves_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QList<GridMove>>("moves");
    QTest::addColumn<int>("endRow");
    QTest::addColumn<QString>("endAt");
    using M = GridMove;
    const QString day = "2027-01-05 ";
    // Each step right lands on the next programme's start: 10:30, 12:00, then 12:10.
    QTest::newRow("right along programmes") << 0 << day + "10:10" << QList{M::Right, M::Right, M::Right} << 0 << "05 12:10";
    QTest::newRow("right past the last: a half hour on") << 0 << day + "12:20" << QList{M::Right} << 0 << "05 12:50";
    // The step goes to half an hour before the current programme's start, 12:00, and not to 10:30,
    // where the long one begins.
    QTest::newRow("left into a long one, near") << 0 << day + "12:05" << QList{M::Left} << 0 << "05 11:30";
    QTest::newRow("left into a short one, its start") << 0 << day + "10:45" << QList{M::Left} << 0 << "05 10:00";
    // In a gap there is no programme to step from, so the half hour counts from the cursor's own
    // time, 11:10.
    QTest::newRow("left out of a gap") << 3 << day + "11:10" << QList{M::Left} << 3 << "05 10:40";
    QTest::newRow("right out of a gap") << 3 << day + "11:10" << QList{M::Right} << 3 << "05 11:30";
    // Half an hour before the programme's start on the 4th at 00:00, however far into it the
    // cursor is.
    QTest::newRow("left in a programme of days") << 1 << day + "12:00" << QList{M::Left} << 1 << "03 23:30";
    QTest::newRow("down keeps the time through long and empty rows")
        << 0 << day + "10:40" << QList{M::Down, M::Down, M::Down} << 3 << "05 10:40";
    QTest::newRow("up at the top stays") << 0 << day + "10:40" << QList{M::Up} << 0 << "05 10:40";
    QTest::newRow("page down") << 0 << day + "10:40" << QList{M::PageDown} << 2 << "05 10:40";
    // A page is two rows here: 1 goes to 3, and the second press stays on the last row.
    QTest::newRow("page down past the end") << 1 << day + "10:40" << QList{M::PageDown, M::PageDown} << 3 << "05 10:40";
    QTest::newRow("page up past the top") << 3 << day + "10:40" << QList{M::PageUp, M::PageUp} << 0 << "05 10:40";
    QTest::newRow("home is now") << 2 << "2027-01-07 20:00" << QList{M::Now} << 2 << "05 11:15";
    // The third step would reach the 2nd at 10:00, so it is held at the lower bound.
    QTest::newRow("not before the earliest") << 0 << day + "10:00" << QList{M::DayBack, M::DayBack, M::DayBack} << 0
                                             << "03 00:00";
}

void TestGuideGrid::keyMoves()
{
    QFETCH(int, row);
    QFETCH(QString, at);
    QFETCH(QList<GridMove>, moves);
    QFETCH(int, endRow);
    QFETCH(QString, endAt);
    const std::vector<GridRow> rows = fixture();
    const GridBounds bounds{t("2027-01-03 00:00"), t("2027-01-12 00:00")};
    GridCursor cursor{row, t(at)};
    // Each move starts from the cursor the last one returned, so a row with several moves also
    // checks what is carried between them.
    for (GridMove move : moves)
        cursor = moveCursor(cursor, move, rows, 2, t("2027-01-05 11:15"), bounds, berlin);
    QCOMPARE(cursor.row, endRow);
    QCOMPARE(clock(cursor.at), endAt);
}

void TestGuideGrid::aDayIsACalendarDay_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("hours");
    QTest::newRow("into summer time") << "2027-03-27 12:00" << true << "2027-03-28 12:00" << 23;
    QTest::newRow("back out of it") << "2027-03-28 12:00" << false << "2027-03-27 12:00" << -23;
    QTest::newRow("into winter time") << "2027-10-30 21:00" << true << "2027-10-31 21:00" << 25;
    QTest::newRow("an ordinary day") << "2027-01-05 12:00" << true << "2027-01-06 12:00" << 24;
}

void TestGuideGrid::aDayIsACalendarDay()
{
    QFETCH(QString, from);
    QFETCH(bool, on);
    QFETCH(QString, to);
    QFETCH(int, hours);
    // The bounds are wide enough that no row of the table is held by them.
    const GridBounds open{0, t("2030-01-01 00:00")};
    const GridCursor moved = moveCursor({0, t(from)}, on ? GridMove::DayOn : GridMove::DayBack, fixture(), 5, 0, open, berlin);
    QCOMPARE(moved.at, t(to));
    // A day taken as 86400 seconds would turn 12:00 on 27 March into 13:00 on the 28th; the hours
    // column spells out the 23 or 25 that a calendar day really lasts.
    QCOMPARE(moved.at - t(from), qint64(hours) * 3600);
}

void TestGuideGrid::theViewFollowsTheCursor_data()
{
    // The view: 150 minutes from 10:00, rows 0 and 1 whole (2 rows of 40 in 100 px).
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<QString>("start");
    QTest::newRow("in view: stays") << 1 << "10:30" << 0 << "05 10:00";
    // Row 3 becomes the second of the two whole rows, so the view starts at row 2. The time stays,
    // as 11:30-12:30 already fits before the right edge at 12:30.
    QTest::newRow("below: the row comes up to the bottom") << 3 << "11:40" << 2 << "05 10:00";
    // The programme ends at 13:00, and 150 minutes before that is 10:30: the view moves just far
    // enough.
    QTest::newRow("a programme past the right edge shows whole") << 0 << "12:20" << 0 << "05 10:30";
    QTest::newRow("before the left edge: its start") << 3 << "09:30" << 2 << "05 09:00";
    // The programme began on the 4th and can't fit, so the view starts at the cursor's time
    // instead of the programme's start.
    QTest::newRow("longer than the view: its time") << 1 << "09:00" << 0 << "05 09:00";
    // Row 2 has no programme to show whole, so 13:30 itself is brought to the right edge, which
    // puts the start at 11:00.
    QTest::newRow("a gap: the time") << 2 << "13:30" << 1 << "05 11:00";
}

void TestGuideGrid::theViewFollowsTheCursor()
{
    QFETCH(int, row);
    QFETCH(QString, at);
    QFETCH(int, firstRow);
    QFETCH(QString, start);
    const std::vector<GridRow> rows = fixture();
    const GridViewport view{0, 40, 100, 600, t("2027-01-05 10:00"), 4.0};
    const GridViewport moved = followCursor(view, {row, t("2027-01-05 " + at)}, rows);
    QCOMPARE(moved.firstRow, firstRow);
    QCOMPARE(clock(moved.start), start);
}

// No application object is made, as the tests need no event loop. The moc include is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestGuideGrid)
#include "test_guide_grid.moc"
