// Removing items and groups, emptying groups, sorting a group online first and saving.
#include "grouplist/ListFixture.h"

#include <grouplist/Flashing.h>
#include <grouplist/GroupRows.h>
#include <platform/pictures/Pictures.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace grouplist;
using fixture::Control;

namespace {

// Group A on row 0, expanded, with a1 (row 1) and a2 (row 2); group B on row 3, collapsed,
// with b1.
struct Start : Control {
    // Handles are given out in this order, and b1 is the last. Tests rely on that: b1 + 1 is the
    // next handle to be issued, and b1 + 1000 names nothing.
    ItemHandle a, a1, a2, b, b1;
    explicit Start(std::optional<int> sizeMode = {}) : Control(sizeMode)
    {
        a = box.addGroup(QStringLiteral("A"), true);
        a1 = item(a, QStringLiteral("a1"), false);
        a2 = item(a, QStringLiteral("a2"));
        b = box.addGroup(QStringLiteral("B"));
        b1 = item(b, QStringLiteral("b1"), false);
    }
    // Must be called before a removal, since the handles are read from the item's element, which
    // is gone afterwards. It returns the normal and the grey avatar.
    QList<platform::PictureHandle> pictures(ItemHandle h)
    {
        ElementRecord r;
        readElementRecord(state(), h, r);
        return {r.avatarIcon, r.greyAvatarIcon};
    }
    // A handle of 0 means there was no picture and counts as released. A test that wants proof of
    // a release should first check that the handles are not 0.
    static bool released(const QList<platform::PictureHandle>& handles)
    {
        for (platform::PictureHandle p : handles)
            if (p != 0 && platform::pictureKind(p) != platform::PictureKind::None)
                return false;
        return true;
    }
    // Enters the item in the flash list directly. The entry holds the element as it is now, so
    // code that deletes or rebuilds the element has to deal with the entry too.
    void flash(ItemHandle h)
    {
        flashList().push_back({box.state()->id, box.listWindow(), h, element(h)});
    }
    // Compares handles alone, so an entry is found even when its element is stale.
    bool flashing(ItemHandle h) const
    {
        for (const FlashEntry& e : flashList())
            if (e.handle == h)
                return true;
        return false;
    }
};

// Start tags in document order. A parse error also ends the loop, so unreadable or empty text
// gives a short or empty list and fails the caller's comparison.
QStringList elementNames(const QString& xml)
{
    QXmlStreamReader reader(xml);
    QStringList names;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            names << reader.name().toString();
    return names;
}

} // namespace

// The tests compare three things that must agree after every change: the XML document, the list's
// rows, and the row index stored with each element. Pictures and flash entries are followed
// separately, because they live outside the document.
class TestRemoval : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function and data row. The flash list is shared by the
    // whole program, so an entry left behind would still refer to a control that its test has
    // destroyed.
    void cleanup() { flashList().clear(); }

    void removeItemWithARow()
    {
        Start s;
        const auto pictures = s.pictures(s.a1);
        // Without this check, released() would be satisfied by an item that never had pictures.
        QVERIFY(pictures[0] != 0 && pictures[1] != 0);
        s.flash(s.a1);
        s.flash(s.a2);
        QVERIFY(s.box.removeItem(s.a1));
        QCOMPARE(s.rows(), (QList<int32_t>{s.a, s.a2, s.b}));
        // One row went from above both, so a2 moves from 2 to 1 and B from 3 to 2, in the stored
        // indices as well as in the list.
        QCOMPARE(s.rowIndex(s.a2), 1);
        QCOMPARE(s.rowIndex(s.b), 2);
        QVERIFY(s.element(s.a1).isNull());
        QVERIFY(Start::released(pictures));
        QVERIFY(!s.flashing(s.a1));
        // Only the removed item's entry may go; its neighbour keeps flashing.
        QVERIFY(s.flashing(s.a2));
        QCOMPARE(s.inconsistency(), QString());
    }

    void removeItemOfACollapsedGroup()
    {
        Start s;
        const auto pictures = s.pictures(s.b1);
        // b1 has no row while its group is collapsed. Removing it must therefore leave the list as
        // it was and still free the element and its pictures.
        const QList<int32_t> rows = s.rows();
        QVERIFY(s.box.removeItem(s.b1));
        QVERIFY(s.element(s.b1).isNull());
        QCOMPARE(s.rows(), rows);
        QVERIFY(Start::released(pictures));
    }

    void selectionAndHoverForgetDeletedRows_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("hover");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<int>("hoverAfter");
        QTest::addColumn<int>("hotIconAfter");
        // The row removed is always 1, that of a1. The columns are the selected and hover rows
        // before, the same two after, and the hot icon after.
        QTest::newRow("on the row") << 1 << 1 << -1 << -1 << 0;
        // The pointer is no longer on the moved row's icons: the hot icon goes.
        QTest::newRow("below the row: they move up with their rows") << 2 << 3 << 1 << 2 << 0;
        QTest::newRow("above the row") << 0 << 0 << 0 << 0 << 2;
        QTest::newRow("none") << -1 << -1 << -1 << -1 << 2;
    }
    void selectionAndHoverForgetDeletedRows()
    {
        QFETCH(int, selected);
        QFETCH(int, hover);
        Start s;
        s.select(selected);
        s.hover(hover);
        // Starts at a value other than 0 so that a reset shows. It is expected to survive when the
        // hover row neither disappears nor moves.
        s.state().hotIcon = 2;
        QVERIFY(s.box.removeItem(s.a1));
        QTEST(s.state().selectedRow, "selectedAfter");
        QTEST(s.state().hoverRow, "hoverAfter");
        QTEST(s.state().hotIcon, "hotIconAfter");
    }

    // Handles that name nothing, a group given to removeItem and an item given to removeGroups:
    // false, and nothing changes.
    void refusals()
    {
        Start s;
        // Document, rows and number of live pictures are recorded together, so that a refused call
        // which did part of its work before giving up is noticed.
        const QString before = s.xml();
        const QList<int32_t> rows = s.rows();
        const int pictures = platform::livePictureCount();
        const ItemHandle missing = s.b1 + 1000;
        QVERIFY(!s.box.removeItem(missing));
        QVERIFY(!s.box.clearItems(missing));
        QVERIFY(!s.box.removeGroups(missing));
        QVERIFY(!s.box.removeItem(s.a));
        QVERIFY(!s.box.removeGroups(s.a1));
        QVERIFY(!s.box.removeGroups(s.b1));
        // The function beneath the control's methods is called directly too, since it has to turn
        // down an unknown handle by itself.
        QVERIFY(!removeGroupItems(s.state(), missing, true));
        QCOMPARE(s.xml(), before);
        QCOMPARE(s.rows(), rows);
        QCOMPARE(platform::livePictureCount(), pictures);
        // A control that was only constructed, never created as a window: every one of the three
        // removals must return false rather than reach for a state.
        GroupListBox never;
        QVERIFY(!never.removeItem(s.a1));
        QVERIFY(!never.clearItems());
        QVERIFY(!never.removeGroups());
    }

    void clearAllItems()
    {
        Start s;
        const auto pictures = s.pictures(s.a1) + s.pictures(s.a2) + s.pictures(s.b1);
        s.flash(s.b1);
        s.select(2);                                    // an item row: forgotten
        s.hover(3);                                     // a group row: moves up with B
        QVERIFY(s.box.clearItems());
        QCOMPARE(s.rows(), (QList<int32_t>{s.a, s.b}));
        QCOMPARE(s.rowIndex(s.a), 0);
        QCOMPARE(s.rowIndex(s.b), 1);
        // The groups themselves stay; only their children go.
        QCOMPARE(s.box.document()->root().childCount(), 2);
        QCOMPARE(s.element(s.a).childCount(), 0);
        // An emptied group remains expanded. This is why the item added at the end of the test
        // gets a row at once, between A and B.
        QCOMPARE(s.element(s.a).attributeText(attr::Expanded), QStringLiteral("1"));
        QVERIFY(Start::released(pictures));
        QVERIFY(flashList().empty());
        QCOMPARE(s.state().selectedRow, -1);
        // B was on row 3 with two item rows above it, so the hover row becomes 3 - 2 = 1.
        QCOMPARE(s.state().hoverRow, 1);

        // An emptied group takes new items again.
        const ItemHandle n = s.item(s.a, QStringLiteral("new"));
        QCOMPARE(s.rows(), (QList<int32_t>{s.a, n, s.b}));
    }

    void clearOneGroup()
    {
        Start s;
        const auto pictures = s.pictures(s.a1) + s.pictures(s.a2);
        // Row 1 is a1, which goes, so the selection ends as -1. The hover on B at row 3 drops by
        // two.
        s.select(1);
        s.hover(3);
        QVERIFY(s.box.clearItems(s.a));
        QCOMPARE(s.rows(), (QList<int32_t>{s.a, s.b}));
        QCOMPARE(s.rowIndex(s.b), 1);
        QVERIFY(Start::released(pictures));
        QCOMPARE(s.state().selectedRow, -1);
        QCOMPARE(s.state().hoverRow, 1);
        // b1 belongs to the other group and must outlive this call, even though it has no row to
        // show for it.
        QVERIFY(!s.element(s.b1).isNull());
        QCOMPARE(s.inconsistency(), QString());
    }

    void removeAllGroups()
    {
        Start s;
        const auto pictures = s.pictures(s.a1) + s.pictures(s.a2) + s.pictures(s.b1);
        s.flash(s.a2);
        s.hover(2);
        s.state().hotIcon = 1;
        s.select(3);
        // The root element keeps its attributes: removing all groups has to delete its children,
        // not replace the root.
        const QString hwnd = s.box.document()->root().attributeText(QStringLiteral("hwnd"));
        QVERIFY(s.box.removeGroups());
        QCOMPARE(s.list().count(), 0);
        QCOMPARE(s.box.document()->root().childCount(), 0);
        QCOMPARE(s.box.document()->root().attributeText(QStringLiteral("hwnd")), hwnd);
        QVERIFY(Start::released(pictures));
        // The entry for a2 must go although nobody removed that item itself: deleting a group
        // takes its items' flash entries along.
        QVERIFY(flashList().empty());
        QCOMPARE(s.state().hoverRow, -1);
        QCOMPARE(s.state().hotIcon, 0);
        QCOMPARE(s.state().selectedRow, -1);
        // Handles go on counting after everything is gone.
        QCOMPARE(s.box.addGroup(QStringLiteral("again")), s.b1 + 1);
    }

    // What the channel loader does before every new list.
    void clearThenRemoveAllGroups()
    {
        Start s;
        QVERIFY(s.box.clearItems());
        QVERIFY(s.box.removeGroups());
        // Nothing but the root is left; no empty group element may remain.
        QCOMPARE(elementNames(s.xml()), QStringList{QStringLiteral("QQ列表")});
        QCOMPARE(s.list().count(), 0);
    }

    void removeOneGroup()
    {
        Start s;
        const auto pictures = s.pictures(s.b1);
        // B is collapsed, so one row disappears but two elements do, and the pictures of the
        // hidden b1 are released as well.
        QVERIFY(s.box.removeGroups(s.b));
        QCOMPARE(s.rows(), (QList<int32_t>{s.a, s.a1, s.a2}));
        QVERIFY(s.element(s.b).isNull());
        QVERIFY(s.element(s.b1).isNull());
        QVERIFY(Start::released(pictures));

        QVERIFY(s.box.removeGroups(s.a));               // expanded, with rows after it gone too
        QCOMPARE(s.list().count(), 0);
    }

    void removeAGroupAboveOthers()
    {
        Start s;
        const ItemHandle c = s.box.addGroup(QStringLiteral("C"), true);
        const ItemHandle c1 = s.item(c, QStringLiteral("c1"));
        // A takes rows 0 to 2 with it. B moves from 3 to 0, C from 4 to 1 and c1 from 5 to 2, and
        // inconsistency() checks the stored indices against this.
        QVERIFY(s.box.removeGroups(s.a));
        QCOMPARE(s.rows(), (QList<int32_t>{s.b, c, c1}));
        QCOMPARE(s.inconsistency(), QString());
    }

    // x (offline), y (online), z (offline), w (online) on rows 5 to 8.
    void sortKeepsRowsAndHeights()
    {
        // The four empty groups take rows 0 to 3 and S takes row 4. The sorted items thus start
        // well away from row 0, where a row number confused with a child number would show.
        Control c(1, true);
        for (int i = 0; i < 4; ++i)
            c.box.addGroup(QStringLiteral("empty %1").arg(i));
        const ItemHandle g = c.box.addGroup(QStringLiteral("S"), true);
        const ItemHandle x = c.item(g, QStringLiteral("x"), false);
        const ItemHandle y = c.item(g, QStringLiteral("y"), true);
        const ItemHandle z = c.item(g, QStringLiteral("z"), false);
        const ItemHandle w = c.item(g, QStringLiteral("w"), true, {}, QList<int32_t>{3, 1});
        const ItemHandle tail = c.box.addGroup(QStringLiteral("tail"));
        QCOMPARE(c.rowIndex(x), 5);
        c.select(6);                                    // y, enlarged
        // Taken after the selection, as selecting y changes its row's height.
        const QList<int> heights = c.heights();
        // The entry holds z's element from before the sort, which the last check needs.
        flashList().push_back({c.box.state()->id, c.box.listWindow(), z, c.element(z)});

        c.box.sortAllGroups();

        const platform::XmlElement group = c.element(g);
        QList<ItemHandle> order;
        for (int i = 0; i < group.childCount(); ++i)
            order << readInt(group.child(i), attr::Handle);
        // Online items come first, and within both halves the old order stays: y before w, x
        // before z.
        QCOMPARE(order, (QList<ItemHandle>{y, w, x, z}));
        QCOMPARE(c.rows().mid(5, 4), (QList<int32_t>{y, w, x, z}));
        QCOMPARE(c.rowIndex(y), 5);
        QCOMPARE(c.rowIndex(w), 6);
        QCOMPARE(c.rowIndex(x), 7);
        QCOMPARE(c.rowIndex(z), 8);
        QCOMPARE(c.rowIndex(tail), 9);
        // The rows stay; the selection and its enlargement follow y to its new row.
        QCOMPARE(c.state().selectedRow, 5);
        QCOMPARE(c.heights().mid(0, 5), heights.mid(0, 5));
        // The tall row belongs to the selected item, not to a position: 54 is now on row 5, and
        // the row y came from is back at 30.
        QCOMPARE(c.heights().mid(5, 4), (QList<int>{54, 30, 30, 30}));
        QCOMPARE(c.inconsistency(), QString());

        // Rebuilt with the full attribute set; the icon list and pictures travel along.
        QCOMPARE(c.element(y).attributeText(attr::AvatarOffset), QStringLiteral("0"));
        QCOMPARE(c.element(w).attributeText(attr::Icons), QStringLiteral("3,1"));
        ElementRecord r;
        QVERIFY(readElementRecord(c.state(), x, r));
        // x is offline, so its grey avatar is the one in use; it must not be lost when the element
        // is rebuilt.
        QVERIFY(r.greyAvatarIcon != 0 && !r.online);

        // A flashing item's entry follows it to its new element.
        QCOMPARE(flashList().size(), size_t(1));
        // Compares the elements themselves, not the handles. An entry still holding the old
        // element would have the right handle and fail here.
        QCOMPARE(flashList()[0].element, c.element(z));
    }

    void sortKeepsOrderWhenAllAlike()
    {
        Control c;
        // Both groups are made collapsed, so the sort has no rows to move and works on the
        // document only.
        const ItemHandle on = c.box.addGroup(QStringLiteral("on"));
        const ItemHandle off = c.box.addGroup(QStringLiteral("off"));
        QList<ItemHandle> ons, offs;
        for (int i = 0; i < 3; ++i) {
            ons << c.item(on, QString::number(i), true);
            offs << c.item(off, QString::number(i), false);
        }
        c.box.sortAllGroups();
        for (auto [g, want] : {std::pair{on, ons}, std::pair{off, offs}}) {
            QList<ItemHandle> order;
            for (int i = 0; i < 3; ++i) {
                order << readInt(c.element(g).child(i), attr::Handle);
                QCOMPARE(c.rowIndex(order.last()), -1);   // collapsed: document order only
            }
            // With nothing to separate, the children must come out as 0, 1, 2: a sort that is not
            // stable could shuffle them.
            QCOMPARE(order, want);
        }
        QCOMPARE(c.rows(), (QList<int32_t>{on, off}));
    }

    void saveEmptyAndFilled()
    {
        QTemporaryDir dir;
        const QString emptyPath = dir.filePath(QStringLiteral("empty.xml"));
        const QString filledPath = dir.filePath(QStringLiteral("filled.xml"));
        Control empty;
        empty.box.saveToFile(emptyPath);
        Start s;
        s.box.saveToFile(filledPath);

        // Returns an empty string if the file cannot be opened. A save that wrote nothing then
        // shows up as a failed comparison, as saveToFile gives no result to check here.
        auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        QCOMPARE(elementNames(read(emptyPath)), QStringList{QStringLiteral("QQ列表")});

        QXmlStreamReader xml(read(filledPath));
        QStringList seen;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto at = xml.attributes();
            // The root has window handles instead of a kind and a row index, so it is noted in a
            // different form.
            if (xml.name() == QStringLiteral("QQ列表")) {
                seen << QStringLiteral("root %1 %2").arg(at.value(QStringLiteral("hwnd")).toString(),
                                                         at.value(QStringLiteral("hParent")).toString());
                continue;
            }
            seen << QStringLiteral("%1 %2 %3").arg(xml.name().toString(), at.value(attr::Kind).toString(),
                                                  at.value(attr::RowIndex).toString());
        }
        // A file cut short also ends the loop above; only this check tells it from a complete one.
        QVERIFY(!xml.hasError());
        const auto tag = [](ItemHandle h) { return elementTagName(h); };
        // The expected order is that of the document, each group followed by its items. b1 is
        // saved even though its group is collapsed, with row index -1.
        QCOMPARE(seen, (QStringList{
            QStringLiteral("root %1 %2").arg(platform::windowHandle(s.box.listWindow()))
                .arg(platform::windowHandle(s.host.get())),
            tag(s.a) + QStringLiteral(" 分组 0"), tag(s.a1) + QStringLiteral(" 项目 1"),
            tag(s.a2) + QStringLiteral(" 项目 2"), tag(s.b) + QStringLiteral(" 分组 3"),
            tag(s.b1) + QStringLiteral(" 项目 -1")}));
    }
};

QTEST_MAIN(TestRemoval)
#include "test_removal.moc"
