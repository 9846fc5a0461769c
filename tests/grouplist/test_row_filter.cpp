// Showing only some rows (a search as the person types) and the whole list again: row numbers
// agree with the rows, shown groups read as open, opening and closing stay within the rows asked
// for, and the whole list comes back with its groups open as before and the selection kept.
#include "ListFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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
    void documentReadsAsTheRowsStand();
    void showsAHandleAskedForTwiceOnce();
    void rowsReadWhileFiltered();
    void skipsWhatIsNoLongerThere_data();
    void skipsWhatIsNoLongerThere();
    void documentAgreesThroughASession_data();
    void documentAgreesThroughASession();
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

namespace {
// The row number a saved list gives an element.
int savedRowIndex(const QString& path, ItemHandle h)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -2;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == grouplist::elementTagName(h))
            return reader.attributes().value(grouplist::attr::RowIndex).toInt();
    return -2;
}
} // namespace

// The control keeps the filtered rows' numbers out of the document until it is read; whenever
// it is read (its accessor, a saved file, a search by row number) and when the whole list comes
// back, it must read as the rows stand, however the rows moved in between.
void TestRowFilter::documentReadsAsTheRowsStand()
{
    Three t;
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a3, t.a1, t.x, t.x1}));
    QCOMPARE(t.c.box.findItemByAttribute(grouplist::attr::RowIndex, u"4"_qs), t.x1);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.xml"_qs);
    t.c.box.collapseGroup(t.a);
    t.c.box.saveToFile(path);
    QCOMPARE(savedRowIndex(path, t.x1), 2);
    QCOMPARE(savedRowIndex(path, t.a3), -1);
    QCOMPARE(savedRowIndex(path, t.b1), -1);

    // Read in the middle, then moved again: a narrower keystroke, a group opened and an item
    // changed by its owner while shown.
    QVERIFY(t.c.box.showOnlyRows({t.x, t.x1, t.a, t.a1}));
    QCOMPARE(t.c.rowIndex(t.a1), 3);
    QVERIFY(t.c.box.showOnlyRows({t.b, t.b2, t.a, t.a3}));
    grouplist::ItemInfo info;
    QVERIFY(t.c.box.getItemInfo(t.a3, info));
    info.name = u"a3 renamed"_qs;
    t.c.box.setItemInfo(info);
    t.c.box.collapseGroup(t.b);
    t.c.box.expandGroup(t.b);
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a2}));
    t.c.box.showAllRows();
    QCOMPARE(t.c.inconsistency(), QString());
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.a, t.b, t.b1, t.b2, t.x}));
}

void TestRowFilter::showsAHandleAskedForTwiceOnce()
{
    Three t;
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a1, t.a1, t.a, t.a2, t.x, t.x1}));
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.a, t.a1, t.a2, t.x, t.x1}));
    QCOMPARE(t.c.rowIndex(t.a2), 2);
    QVERIFY(t.c.box.collapseGroup(t.a));
    QVERIFY(t.c.box.expandGroup(t.a));
    QCOMPARE(t.c.rows(), (QList<int32_t>{t.a, t.a1, t.a2, t.x, t.x1}));
    t.c.box.showAllRows();
    QCOMPARE(t.c.inconsistency(), QString());
}

// What the control itself asks of an element's row while filtered: its record, selecting it.
void TestRowFilter::rowsReadWhileFiltered()
{
    Three t;
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a3, t.a1, t.x, t.x1}));
    grouplist::ElementRecord record;
    QVERIFY(grouplist::readElementRecord(t.c.state(), t.x1, record));
    QCOMPARE(record.rowIndex, 4);
    QVERIFY(grouplist::readElementRecord(t.c.state(), t.a2, record));
    QCOMPARE(record.rowIndex, -1);
    t.c.box.selectItem(t.a1);
    QCOMPARE(t.c.state().selectedRow, 2);
    QVERIFY(t.c.box.showsOnlySomeRows());
    // The rows move under the selection: it follows its item.
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a1}));
    QCOMPARE(t.c.state().selectedRow, 1);
    QVERIFY(t.c.box.setItemOffline(t.a1));
    QVERIFY(t.c.box.setItemOffline(t.b1));   // hidden: nothing to paint
    QVERIFY(t.c.box.showOnlyRows({t.x, t.x1}));
    QCOMPARE(t.c.state().selectedRow, -1);
    t.c.box.showAllRows();
    QCOMPARE(t.c.state().selectedHandle, t.a1);   // chosen meanwhile, kept
    QCOMPARE(t.c.inconsistency(), QString());
}

// Handles that left the control (or never were its) get no row; those still there do.
void TestRowFilter::skipsWhatIsNoLongerThere_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("item removed") << u"removeItem"_qs;
    QTest::newRow("one group emptied") << u"clearGroup"_qs;
    QTest::newRow("every group emptied") << u"clearAll"_qs;
    QTest::newRow("one group removed") << u"removeGroup"_qs;
    QTest::newRow("sorted (elements made anew)") << u"sort"_qs;
}

void TestRowFilter::skipsWhatIsNoLongerThere()
{
    QFETCH(QString, change);
    Three t;
    QList<int32_t> left;
    if (change == u"removeItem") {
        QVERIFY(t.c.box.removeItem(t.a2));
        left = {t.a, t.a1, t.a3, t.x, t.x1};
    } else if (change == u"clearGroup") {
        QVERIFY(t.c.box.clearItems(t.a));
        left = {t.a, t.x, t.x1};
    } else if (change == u"clearAll") {
        QVERIFY(t.c.box.clearItems());
        left = {t.a, t.x};
    } else if (change == u"removeGroup") {
        QVERIFY(t.c.box.removeGroups(t.a));
        left = {t.x, t.x1};
    } else {
        t.c.box.sortAllGroups();
        left = {t.a, t.a1, t.a2, t.a3, t.x, t.x1};
    }
    QVERIFY(t.c.box.showOnlyRows({t.a, t.a1, t.a2, t.a3, 0, -5, t.x1 + 1000, t.x, t.x1}));
    QCOMPARE(t.c.rows(), left);
    t.c.box.showAllRows();
    QCOMPARE(t.c.inconsistency(), QString());
}

namespace {
// Every element's row number in the document against the rows shown (filtered or not).
QString disagreement(const Control& c)
{
    const QList<int32_t> rows = c.rows();
    const platform::XmlElement root = c.box.document()->root();
    for (int g = 0; g < root.childCount(); ++g) {
        QList<int32_t> handles{grouplist::readInt(root.child(g), grouplist::attr::Handle)};
        for (int i = 0; i < root.child(g).childCount(); ++i)
            handles.append(grouplist::readInt(root.child(g).child(i), grouplist::attr::Handle));
        for (int32_t h : handles)
            if (c.rowIndex(h) != rows.indexOf(h))
                return u"%1 has row index %2, shown at %3"_qs.arg(h).arg(c.rowIndex(h)).arg(rows.indexOf(h));
    }
    return {};
}
} // namespace

// Keystrokes, groups opened and closed, items selected and changed, the document read now and
// then: whenever it is read, it says where every element stands.
void TestRowFilter::documentAgreesThroughASession_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 4; ++seed)
        QTest::newRow(qPrintable(u"seed %1"_qs.arg(seed))) << seed;
}

void TestRowFilter::documentAgreesThroughASession()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    Control c;
    std::vector<std::pair<ItemHandle, std::vector<ItemHandle>>> groups;
    for (int g = 0; g < 5; ++g) {
        groups.push_back({c.box.addGroup(u"G%1"_qs.arg(g), random.bounded(2) == 0), {}});
        for (int i = 0; i < 6; ++i)
            groups.back().second.push_back(c.item(groups.back().first, u"i%1"_qs.arg(i)));
    }
    const auto anyGroup = [&] { return groups[random.bounded(quint32(groups.size()))]; };
    for (int step = 0; step < 300; ++step) {
        switch (random.bounded(8)) {
        case 0:
        case 1: {
            std::vector<ItemHandle> wanted;
            for (const auto& [g, items] : groups) {
                if (random.bounded(3) == 0)
                    continue;
                wanted.push_back(g);
                for (ItemHandle i : items)
                    if (random.bounded(2) == 0)
                        wanted.push_back(i);
            }
            QVERIFY(c.box.showOnlyRows(wanted));
            break;
        }
        case 2:
            c.box.showAllRows();
            break;
        case 3:
            c.box.expandGroup(anyGroup().first);
            break;
        case 4:
            c.box.collapseGroup(anyGroup().first);
            break;
        case 5: {
            const auto& items = anyGroup().second;
            c.box.selectItem(items[random.bounded(quint32(items.size()))]);
            break;
        }
        case 6: {
            const auto& items = anyGroup().second;
            grouplist::ItemInfo info;
            QVERIFY(c.box.getItemInfo(items[random.bounded(quint32(items.size()))], info));
            info.remark = u"changed at %1"_qs.arg(step);
            c.box.setItemInfo(info);
            break;
        }
        default:
            QCOMPARE(disagreement(c), QString());
        }
    }
    c.box.showAllRows();
    QCOMPARE(c.inconsistency(), QString());
}

QTEST_MAIN(TestRowFilter)
#include "test_row_filter.moc"
