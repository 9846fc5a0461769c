// Service icons and row sizes.
#include "grouplist/ViewFixture.h"

#include <QTest>

using namespace view;

// Service icons are added to a list control and read back from the single strip picture in its
// record, and row heights are followed through the large, medium and small sizes. The tests act
// through GroupListBox and check the shared ControlState behind it, so they depend on a shown
// host, which the fixture supplies. Calls on a box that was never created must do nothing or
// return 0.
class AppearanceTest : public QObject {
    Q_OBJECT

    static QImage strip(fixture::Control& c) { return platform::pictureImage(c.state().serviceIconStrip); }

private slots:
    void serviceIconIdsAndStrip()
    {
        fixture::Control c;
        // Taken after the control exists, so that the later comparison counts only what the icons
        // add.
        const int live = platform::livePictureCount();
        QCOMPARE(c.box.addServiceIcon(keyedBmp(16, QColor(0, 160, 0))), 1);
        QCOMPARE(c.box.addServiceIcon(keyedBmp(32, QColor(0, 0, 200))), 2);    // scaled to 16
        // A picture that cannot be decoded returns 0 and uses up no id: the next good icon gets 3.
        QCOMPARE(c.box.addServiceIcon(QByteArray("no picture")), 0);
        QCOMPARE(c.box.addServiceIcon(QByteArray()), 0);
        QCOMPARE(c.box.addServiceIcon(keyedBmp(16, QColor(230, 230, 0)), platform::rgb(1, 2, 3)), 3);

        QCOMPARE(strip(c).size(), QSize(48, 16));
        QCOMPARE(c.state().serviceIconLimit, 3);
        QCOMPARE(c.state().serviceIconKeys,
                 (QVector<grouplist::Colour>{0x00FF00FF, 0x00FF00FF, platform::rgb(1, 2, 3)}));
        QCOMPARE(strip(c).pixelColor(8, 8), QColor(0, 160, 0));
        QCOMPARE(strip(c).pixelColor(16 + 8, 8), QColor(0, 0, 200));
        // The third cell covers columns 32 to 47, so this is its last pixel, at the bottom right.
        QCOMPARE(strip(c).pixelColor(32 + 15, 15), QColor(230, 230, 0));
        // Only the strip is kept: the decoded icons and the replaced strips are released.
        QCOMPARE(platform::livePictureCount(), live + 1);

        grouplist::GroupListBox never;
        QCOMPARE(never.addServiceIcon(keyedBmp(16, Qt::red)), 0);
    }

    void rowSizes()
    {
        fixture::Control c;
        const ItemHandle a = c.box.addGroup(QStringLiteral("A"), true);
        c.item(a, QStringLiteral("a1"));
        c.item(a, QStringLiteral("a2"));
        c.item(a, QStringLiteral("a3"));
        const ItemHandle b = c.box.addGroup(QStringLiteral("B"), true);
        c.item(b, QStringLiteral("b1"));
        QCOMPARE(c.heights(), (QList<int>{24, 54, 54, 54, 24, 54}));
        c.box.selectItem(c.box.getRowHandle(2));

        // With true the selected row 2 keeps 54 while the other items shrink to 30; group rows
        // stay at 24 in every size.
        c.box.useMediumRows(true);
        QCOMPARE(c.heights(), (QList<int>{24, 30, 54, 30, 24, 30}));
        QCOMPARE(c.state().itemRowHeight, 30);
        QCOMPARE(c.state().sizeMode, 1);
        c.box.useMediumRows(false);
        QCOMPARE(c.heights(), (QList<int>{24, 30, 30, 30, 24, 30}));
        QVERIFY(!c.state().enlargeSelected);

        // The selected item row is enlarged even when it was not before.
        c.box.useSmallRows(true);
        QCOMPARE(c.heights(), (QList<int>{24, 20, 54, 20, 24, 20}));
        QCOMPARE(c.state().sizeMode, 2);

        c.box.useLargeRows();
        QCOMPARE(c.heights(), (QList<int>{24, 54, 54, 54, 24, 54}));
        QCOMPARE(c.state().itemRowHeight, 54);
        QVERIFY(c.state().enlargeSelected);      // left as it was

        // New rows take the current size.
        c.box.useSmallRows();
        c.item(b, QStringLiteral("b2"));
        QCOMPARE(c.heights().last(), 20);

        grouplist::GroupListBox never;
        never.useLargeRows();
        never.useMediumRows(true);
        never.useSmallRows();
    }

    void rowSizeChangeRepaintsTheList()
    {
        fixture::Control c;
        const ItemHandle a = c.box.addGroup(QStringLiteral("A"), true);
        c.item(a, QStringLiteral("a1"));
        QVERIFY(QTest::qWaitForWindowExposed(c.host.get()));
        // Pending paints must finish before the count is read, or the first showing could pass for
        // the repaint. Two rows are visible, hence painted + 2.
        settle();
        const int painted = c.list().paintedRowCount();
        c.box.useSmallRows();
        QTRY_VERIFY(c.list().paintedRowCount() >= painted + 2);
    }
};

QTEST_MAIN(AppearanceTest)
#include "test_appearance.moc"
