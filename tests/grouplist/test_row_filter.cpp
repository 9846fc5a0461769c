// Showing only some rows (a search as the person types) and the whole list again: row numbers
// agree with the rows, shown groups read as open, opening and closing stay within the rows asked
// for, and the whole list comes back with its groups open as before and the selection kept.
#include "ListFixture.h"

using fixture::Control;
using fixture::ItemHandle;

class TestRowFilter : public QObject {
    Q_OBJECT
private slots:
    void showsOnlyTheRowsAskedFor();
    void givesTheWholeListBack();
    void keepsTheSelectionMadeMeanwhile();
    void opensAndClosesWithinTheFilter();
    void endsWithAChangeOfItems();
};

namespace {
struct Three {
    Control c;
    ItemHandle a, b, x;        // groups
    ItemHandle a1, a2, a3, b1, b2, x1;
    Three()
    {
        a = c.box.addGroup(u"A"_qs);
        a1 = c.item(a, u"a1"_qs);
        a2 = c.item(a, u"a2"_qs);
        a3 = c.item(a, u"a3"_qs);
        b = c.box.addGroup(u"B"_qs);
        b1 = c.item(b, u"b1"_qs);
        b2 = c.item(b, u"b2"_qs);
        x = c.box.addGroup(u"X"_qs);
        x1 = c.item(x, u"x1"_qs);
        c.box.collapseAllGroups();
        c.box.expandGroup(b);   // the person had B open
    }
};
} // namespace

void TestRowFilter::showsOnlyTheRowsAskedFor()
{
    Three t;
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a3, t.a1, t.x, t.x1}));
    QVERIFY(t.c.box.showsOnlySomeRows());
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.a, t.a3, t.a1, t.x, t.x1}));
    QCOMPARE(t.c.rowIndex(t.a3), 1);
    QCOMPARE(t.c.rowIndex(t.a2), -1);
    QCOMPARE(t.c.rowIndex(t.b), -1);
    QCOMPARE(t.c.rowIndex(t.b1), -1);
    grouplist::ItemInfo info;
    QCOMPARE(t.c.element(t.a).attributeNumber(grouplist::attr::Expanded), 1.0);
    // A narrower keystroke, and nothing found.
    QVERIFY(t.c.box.showOnlyRows({t.x, t.x1}));
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.x, t.x1}));
    QCOMPARE(t.c.rowIndex(t.a), -1);
    QVERIFY(t.c.box.showOnlyRows({}));
    QCOMPARE(t.c.list().count(), 0);
}

void TestRowFilter::givesTheWholeListBack()
{
    Three t;
    t.c.select(t.c.rowIndex(t.b2));
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a1}));
    t.c.box.showAllRows();
    QVERIFY(!t.c.box.showsOnlySomeRows());
    QCOMPARE(t.c.inconsistency(), QString());
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.a, t.b, t.b1, t.b2, t.x}));
    QCOMPARE(t.c.state().selectedHandle, t.b2);
    QCOMPARE(t.c.state().selectedRow, 3);
}

void TestRowFilter::keepsTheSelectionMadeMeanwhile()
{
    Three t;
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a2, t.x, t.x1}));
    t.c.select(1);
    QCOMPARE(t.c.state().selectedHandle, t.a2);
    t.c.box.showAllRows();
    QCOMPARE(t.c.inconsistency(), QString());
    // A was closed: it opens to show the channel chosen in the filtered list.
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.a, t.a1, t.a2, t.a3, t.b, t.b1, t.b2, t.x}));
    QCOMPARE(t.c.state().selectedHandle, t.a2);
    QCOMPARE(t.c.state().selectedRow, 2);
}

void TestRowFilter::opensAndClosesWithinTheFilter()
{
    Three t;
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a3, t.a1, t.x, t.x1}));
    QVERIFY(t.c.box.collapseGroup(t.a));
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.a, t.x, t.x1}));
    QCOMPARE(t.c.rowIndex(t.x1), 2);
    QCOMPARE(t.c.rowIndex(t.a3), -1);
    QVERIFY(t.c.box.expandGroup(t.a));
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.a, t.a3, t.a1, t.x, t.x1}));
    QCOMPARE(t.c.rowIndex(t.x1), 4);
    QVERIFY(t.c.box.expandGroup(t.b));   // not shown: stays hidden
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.a, t.a3, t.a1, t.x, t.x1}));
    t.c.box.showAllRows();
    QCOMPARE(t.c.inconsistency(), QString());
}

void TestRowFilter::endsWithAChangeOfItems()
{
    Three t;
    QVERIFY(t.c.box.showOnlyRows({t.x, t.x1}));
    t.c.item(t.a, u"a4"_qs);
    QVERIFY(!t.c.box.showsOnlySomeRows());
    QCOMPARE(t.c.inconsistency(), QString());
    QVERIFY(t.c.box.showOnlyRows({t.x, t.x1}));
    t.c.box.collapseAllGroups();
    QCOMPARE(t.c.inconsistency(), QString());
    QVERIFY(t.c.box.showOnlyRows({t.x, t.x1}));
    t.c.box.clearItems();
    t.c.box.removeGroups();
    QCOMPARE(t.c.list().count(), 0);
    QVERIFY(!t.c.box.showsOnlySomeRows());
}

QTEST_MAIN(TestRowFilter)
#include "test_row_filter.moc"
