// The owner-drawn list window: row bookkeeping, geometry under scrolling, and painting through
// the parent's DrawItem and CtlColorListBox handling.
#include "support/Waiting.h"

#include <platform/pictures/Colour.h>
#include <platform/windows/ListBox.h>
#include <platform/windows/WindowProc.h>

#include <QRandomGenerator>
#include <QScrollBar>
#include <QtTest>

using platform::ListBox;

namespace {

// What one DrawItem message carried, copied out so that the checks can run after the paint is
// over. The painter's device can only be examined during the message, so that verdict is stored as
// a flag with the row.
struct DrawnRow {
    int row;
    QRect rect;
    int32_t data;
    bool rightDevice;
};

// A host window whose procedure records what its list asks for.
struct Host {
    QWidget window;
    // A child of the window, which therefore deletes it unless a test gives it another parent.
    ListBox* list = new ListBox(&window);
    std::vector<DrawnRow> drawn;
    // The answer to CtlColorListBox; -1 means the host has no colour to offer.
    intptr_t background = -1;

    Host()
    {
        window.resize(200, 100);
        list->setGeometry(0, 0, 200, 100);
        // Catches the two messages under test and passes the rest to the default procedure. The
        // lambda holds this, so it depends on the Host staying where it was built.
        platform::replaceWindowProc(&window, [this](QWidget* w, uint32_t m, intptr_t wp, intptr_t lp) -> intptr_t {
            if (m == platform::msg::CtlColorListBox)
                return background;
            if (m == platform::msg::DrawItem) {
                const auto* r = reinterpret_cast<const platform::DrawItemRecord*>(lp);
                // The record is reached through lp. Nothing is painted with its painter, so a row
                // keeps the list's background. The flag demands the right control type, this very
                // list as sender, and a painter open on its viewport; the null test has to come
                // before the device is asked for.
                drawn.push_back({r->itemId, r->itemRect, r->itemData,
                                 r->controlType == platform::OdtListBox && r->itemWindow == list
                                     && r->painter && r->painter->device() == list->viewport()});
                return 1;
            }
            return platform::defaultWindowProc(w, m, wp, lp);
        });
    }
    void setRows(std::initializer_list<int> heights)
    {
        std::vector<ListBox::Row> rows;
        // Data starts at 100, so row i carries 100 + i and cannot be confused with its row number.
        int32_t data = 100;
        for (int h : heights)
            rows.push_back({data++, h});
        list->setRows(std::move(rows));
    }
    bool show()
    {
        window.show();
        // Showing only asks for a paint. Waiting for exposure makes sure the window is really up,
        // and gives false if that takes too long.
        return QTest::qWaitForWindowExposed(&window);
    }
    std::vector<int> drawnRows() const
    {
        std::vector<int> rows;
        for (const DrawnRow& d : drawn)
            rows.push_back(d.row);
        return rows;
    }
};

} // namespace

// Drives ListBox in two ways: directly, for the bookkeeping of rows, and inside a Host, for what
// passes between the list and its parent. The row tests compare return values and rectangles
// without showing a window. The scrolling and painting tests show one first, then clear the
// recorded rows before the paint they want to measure, because showing paints too.
class TestListBox : public QObject {
    Q_OBJECT
private slots:
    void appendInsertDeleteNumbers();
    void missingRowsGiveFailureValues();
    void itemFromPoint_data();
    void itemFromPoint();
    void geometryFollowsEditsLikeANaiveList();
    void scrollingShiftsRectsAndStaysValid();
    void paintSendsDrawItemForVisibleRows();
    void repaintRowPaintsExactlyThatRowNow();
    void backgroundColourComesFromTheParent_data();
    void backgroundColourComesFromTheParent();
};

void TestListBox::appendInsertDeleteNumbers()
{
    ListBox list;
    QCOMPARE(list.addRow(), 0);
    QCOMPARE(list.addRow(), 1);
    QCOMPARE(list.itemHeight(0), ListBox::DefaultRowHeight);
    QCOMPARE(list.itemData(1), 0);
    list.setItemData(0, 10);
    list.setItemData(1, 11);

    QCOMPARE(list.insertRow(1), 1);              // later rows move down
    // The row holding 11 was number 1 and has been pushed to 2 by the insertion.
    QCOMPARE(list.itemData(2), 11);
    QCOMPARE(list.insertRow(-1), 3);             // out of range appends
    QCOMPARE(list.insertRow(99), 4);
    QCOMPARE(list.insertRow(5), 5);              // at == count appends too
    QCOMPARE(list.count(), 6);

    QVERIFY(list.deleteRow(0));
    // Deleting row 0 moves it back from 2 to 1.
    QCOMPARE(list.itemData(1), 11);
    // Five rows are left, so 5 is one past the end. Unlike insertRow, deleteRow refuses such a
    // number.
    QVERIFY(!list.deleteRow(5));
    QVERIFY(!list.deleteRow(-1));
    QCOMPARE(list.count(), 5);

    QVERIFY(list.setItemHeight(0, 54));
    QVERIFY(!list.setItemHeight(0, -1));
    QVERIFY(!list.setItemHeight(0, ListBox::MaxRowHeight + 1));
    // The two refused heights have left the earlier value in place.
    QCOMPARE(list.itemHeight(0), 54);
}

void TestListBox::missingRowsGiveFailureValues()
{
    ListBox list;
    QCOMPARE(list.itemData(0), -1);
    QCOMPARE(list.itemHeight(0), -1);
    QVERIFY(list.itemRect(0).isEmpty());
    // Only an empty list gives -1 for a point; with rows, a point outside them goes to the nearest
    // row.
    QCOMPARE(list.itemFromPoint({5, 5}), -1);
    QVERIFY(!list.setItemData(0, 1));
    QVERIFY(!list.setItemHeight(0, 20));

    list.addRow();
    list.setItemData(0, 77);
    QCOMPARE(list.itemData(-1), -1);
    QCOMPARE(list.itemData(1), -1);
    QVERIFY(list.itemRect(1).isEmpty());
    QVERIFY(list.itemRect(-1).isEmpty());
    QVERIFY(!list.itemRect(0).isEmpty());
    list.repaintRow(5);                          // nothing to paint, nothing breaks
}

void TestListBox::itemFromPoint_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("row");
    // Rows 24, 54, 30, 20 high: tops 0, 24, 78, 108; the rows end at 128.
    QTest::newRow("above the rows") << -5 << 0;
    QTest::newRow("first pixel") << 0 << 0;
    QTest::newRow("last pixel of row 0") << 23 << 0;
    QTest::newRow("first pixel of row 1") << 24 << 1;
    QTest::newRow("inside row 2") << 100 << 2;
    QTest::newRow("last pixel of the rows") << 127 << 3;
    // From 128 on there is no row, and the answer stays at the last one, just as a point above
    // gives row 0.
    QTest::newRow("just below the rows") << 128 << 3;
    QTest::newRow("far below the rows") << 5000 << 3;
}

void TestListBox::itemFromPoint()
{
    QFETCH(int, y);
    QFETCH(int, row);
    Host host;
    // The window is not shown: finding a row takes the heights alone, not a paint.
    host.setRows({24, 54, 30, 20});
    QCOMPARE(host.list->itemFromPoint({10, y}), row);
}

// Random edits against a plain list of heights: the lazily kept row tops must always agree.
void TestListBox::geometryFollowsEditsLikeANaiveList()
{
    ListBox list;
    list.resize(120, 400);
    std::vector<int> model;
    // A fixed seed repeats the same edits in each run, so a failure can be reproduced.
    QRandomGenerator random(20240601);
    // The check macros return only from this lambda, not from the test, which is why the loop also
    // asks whether the test has failed.
    auto check = [&] {
        QCOMPARE(list.count(), int(model.size()));
        int top = 0;
        for (int i = 0; i < int(model.size()); ++i) {
            const QRect r = list.itemRect(i);
            if (r.top() != top || r.height() != model[i] || list.itemHeight(i) != model[i])
                QFAIL(qPrintable(QStringLiteral("row %1: rect %2,%3 expected %4,%5")
                                     .arg(i).arg(r.top()).arg(r.height()).arg(top).arg(model[i])));
            // A row of height 0 covers no pixel and cannot be hit. The others are probed at their
            // middle.
            if (model[i] > 0 && list.itemFromPoint({1, top + model[i] / 2}) != i)
                QFAIL(qPrintable(QStringLiteral("itemFromPoint misses row %1").arg(i)));
            top += model[i];
        }
    };
    for (int step = 0; step < 400; ++step) {
        const int n = int(model.size());
        // Can equal n, which is one past the last row: valid for inserting, while the edits of an
        // existing row test at < n first.
        const int at = n ? random.bounded(n + 1) : 0;
        switch (random.bounded(6)) {
        case 0:
            QCOMPARE(list.insertRow(at), at);
            model.insert(model.begin() + at, ListBox::DefaultRowHeight);
            break;
        case 1:
            if (at < n) {
                QVERIFY(list.deleteRow(at));
                model.erase(model.begin() + at);
            }
            break;
        case 2:
            if (at < n) {
                const int h = random.bounded(60);
                QVERIFY(list.setItemHeight(at, h));
                model[at] = h;
            }
            break;
        case 3: {
            std::vector<ListBox::Row> rows;
            // The upper bound is exclusive, so one to five rows are inserted.
            for (int k = random.bounded(1, 6); k > 0; --k)
                rows.push_back({0, random.bounded(10, 55)});
            list.insertRows(at, rows);
            // Inserting at at + k keeps the new rows in their given order; inserting at a fixed
            // place would reverse them.
            for (size_t k = 0; k < rows.size(); ++k)
                model.insert(model.begin() + at + int(k), rows[k].height);
            break;
        }
        case 4: {
            const int k = random.bounded(1, 5);
            // The range may run past the end and is then cut: with 3 rows, at 2 and k 4, only row
            // 2 goes. At the end itself nothing is removed.
            list.removeRows(at, k);
            if (at < n)
                model.erase(model.begin() + at, model.begin() + std::min(n, at + k));
            break;
        }
        default:
            QCOMPARE(list.addRow(), n);
            model.push_back(ListBox::DefaultRowHeight);
            break;
        }
        // Checking only on each seventh step lets several edits pile up before the tops are read
        // again, which is where a stale top would show.
        if (step % 7 == 0)
            check();
        if (QTest::currentTestFailed())
            return;
    }
    check();

    // Bulk replacement clips heights as setItemHeight would refuse them.
    list.setRows({{5, 30}, {6, 1000}, {7, -4}});
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.itemData(0), 5);
    QCOMPARE(list.itemHeight(1), ListBox::MaxRowHeight);
    QCOMPARE(list.itemHeight(2), 0);
    // A row clipped to height 0 still has a place, right below the two before it.
    QCOMPARE(list.itemRect(2).top(), 30 + ListBox::MaxRowHeight);
}

void TestListBox::scrollingShiftsRectsAndStaysValid()
{
    Host host;
    std::vector<ListBox::Row> rows(50, ListBox::Row{0, 20});   // 1000 pixels in a 100 high list
    host.list->setRows(rows);
    QVERIFY(host.show());
    QScrollBar* bar = host.list->verticalScrollBar();
    // The range is what does not fit, so it is measured with the real viewport height and not with
    // the 100 asked for.
    QCOMPARE(bar->maximum(), 1000 - host.list->viewport()->height());
    QCOMPARE(bar->pageStep(), host.list->viewport()->height());
    QCOMPARE(host.list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    bar->setValue(210);
    // Row 10 starts at 200, which is 10 pixels above the scrolled view. A point at y 15 then lies
    // at 225, inside row 11, which spans 220 to 239.
    QCOMPARE(host.list->itemRect(10).top(), -10);
    QCOMPARE(host.list->itemFromPoint({0, 0}), 10);
    QCOMPARE(host.list->itemFromPoint({0, 15}), 11);

    // Scrolled to the end, the list loses rows: it stays scrolled to its (new) end.
    bar->setValue(bar->maximum());
    // 15 of the 50 rows are left, 300 pixels. The old position lies beyond the new range and has
    // to come down with it.
    host.list->removeRows(10, 35);
    QCOMPARE(bar->maximum(), 300 - host.list->viewport()->height());
    QCOMPARE(bar->value(), bar->maximum());
    // bottom() is the last pixel inside the rectangle, hence the minus one.
    QCOMPARE(host.list->itemRect(14).bottom(), host.list->viewport()->height() - 1);
    QCOMPARE(host.list->itemFromPoint({0, 5000}), 14);

    // The count runs past the end, so rows 0 to 2 remain: 60 pixels, and no range left to scroll.
    host.list->removeRows(3, 100);               // everything fits again
    QCOMPARE(bar->value(), 0);
    QCOMPARE(host.list->itemRect(0).top(), 0);
}

void TestListBox::paintSendsDrawItemForVisibleRows()
{
    Host host;
    host.setRows({24, 24, 24, 24, 24, 24, 24});  // rows 0..4 reach into the 100 pixels
    QVERIFY(host.show());
    host.drawn.clear();
    const int before = host.list->paintedRowCount();
    // repaint() paints before it returns, so the recorded rows can be read at once.
    host.list->viewport()->repaint();

    // Row 4 starts at 96 and shows 4 pixels; row 5 would start at 120 and is not asked for.
    QCOMPARE(host.drawnRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    QCOMPARE(host.list->paintedRowCount() - before, 5);
    for (const DrawnRow& d : host.drawn) {
        QVERIFY(d.rightDevice);
        QCOMPARE(d.rect, host.list->itemRect(d.row));
        QCOMPARE(d.rect, QRect(0, 24 * d.row, host.list->viewport()->width(), 24));
        QCOMPARE(d.data, 100 + d.row);
    }

    // Scrolled by half a row, the first row is drawn at a negative top; one row further, row
    // 0 is gone and row 5 has come in.
    host.list->verticalScrollBar()->setValue(12);
    host.drawn.clear();
    host.list->viewport()->repaint();
    // At offset 12, row 4 runs from 84 to 107 and row 5 would start at 108, so the set of rows is
    // unchanged.
    QCOMPARE(host.drawnRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    QCOMPARE(host.drawn.front().rect.top(), -12);
    host.list->verticalScrollBar()->setValue(24);
    host.drawn.clear();
    host.list->viewport()->repaint();
    // At offset 24, row 0 ends exactly at the top edge and is left out, and row 5 starts at 96.
    QCOMPARE(host.drawnRows(), (std::vector<int>{1, 2, 3, 4, 5}));
    QCOMPARE(host.drawn.back().rect, QRect(0, 96, host.list->viewport()->width(), 24));
}

void TestListBox::repaintRowPaintsExactlyThatRowNow()
{
    Host host;
    host.setRows({24, 54, 30, 20});
    QVERIFY(host.show());
    tvtest::runPendingEvents();   // the paints that showing asked for, out of the way
    host.drawn.clear();
    const int before = host.list->paintedRowCount();

    host.list->repaintRow(2);                    // no event loop in between: synchronous
    QCOMPARE(host.drawnRows(), std::vector<int>{2});
    // The top is 24 + 54 = 78, the heights of the two rows before it.
    QCOMPARE(host.drawn[0].rect, QRect(0, 78, host.list->viewport()->width(), 30));
    QCOMPARE(host.list->paintedRowCount() - before, 1);

    // Neither -1 nor 4 names one of the four rows, so no message may be sent and the count stays
    // at one.
    host.list->repaintRow(-1);
    host.list->repaintRow(4);
    QCOMPARE(host.drawn.size(), size_t(1));
}

void TestListBox::backgroundColourComesFromTheParent_data()
{
    QTest::addColumn<bool>("hostHasProc");
    QTest::addColumn<qint64>("answer");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("a colour") << true << qint64(platform::rgb(10, 20, 200)) << QColor(10, 20, 200);
    QTest::newRow("-1 is white") << true << qint64(-1) << QColor(Qt::white);
    // Zero is a real answer. Treating it as no colour would turn a black list white.
    QTest::newRow("black is a colour") << true << qint64(0) << QColor(Qt::black);
    // The 0 is never used: nobody answers for this parent, and the list falls back to white.
    QTest::newRow("host without a procedure") << false << qint64(0) << QColor(Qt::white);
}

void TestListBox::backgroundColourComesFromTheParent()
{
    QFETCH(bool, hostHasProc);
    QFETCH(qint64, answer);
    QFETCH(QColor, expected);
    QWidget plainHost;
    plainHost.resize(200, 100);
    Host host;
    // One row of 24 pixels leaves most of the list empty, so both kinds of background can be
    // sampled.
    host.setRows({24});
    host.background = answer;
    if (!hostHasProc) {
        // The list now belongs to plainHost, which has no procedure. Changing the parent hides a
        // widget, so it has to be shown again.
        host.list->setParent(&plainHost);
        host.list->show();
    }
    QWidget& shown = hostHasProc ? host.window : plainHost;
    host.list->setGeometry(0, 0, 200, 100);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));

    const QImage image = host.list->viewport()->grab().toImage();
    // Row 0 is drawn by nobody here, so it shows the background as well as the empty part.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 5), expected);
    QCOMPARE(image.pixelColor(5, 5), expected);
}

// Widgets need a QApplication, so this uses the full main and not the guiless one.
QTEST_MAIN(TestListBox)
#include "test_listbox.moc"
