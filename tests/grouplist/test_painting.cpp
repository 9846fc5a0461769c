// How rows look: group arrows and names, highlight colours and styles, the three item layouts,
// offline avatars, service icons and the hot icon, checked pixel by pixel on painted rows.
#include "grouplist/ViewFixture.h"

#include <QTest>

using namespace view;
using grouplist::GroupListBox;

namespace {

// Reference colours the painted pixels are compared with. Underlay is the one that no row paints:
// nothingIsDrawnForMissingRows takes it as what the image still shows where nothing was drawn.
const QColor White(255, 255, 255);
const QColor HoverFrame(166, 222, 255);
const QColor HoverFill(220, 240, 255);
const QColor SelectedFrame(253, 200, 38);
const QColor SelectedFill(255, 231, 169);
const QColor AvatarFrame(215, 227, 233);
const QColor Red(255, 0, 0);
const QColor NameRed(200, 0, 0);
const QColor Underlay(0, 255, 0);

// Blue must lead red by more than 30. White, the greys and the key colour magenta (255, 0, 255)
// have equal red and blue, so a keyed-out pixel drawn by mistake does not pass as arrow.
bool isArrowBlue(QColor c) { return c.blue() > c.red() + 30 && c != White; }
// Meant for the darkest pixel of a text, not for a blended edge: (200, 0, 0) passes, but the same
// colour mixed half and half with white is about (227, 127, 127) and fails on green.
bool isReddish(QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }
// Only compares the channels with each other, so black and white pass too. Callers add a range for
// red to tell a black name from a grey signature.
bool isGreyish(QColor c) { return qAbs(c.red() - c.green()) < 12 && qAbs(c.red() - c.blue()) < 12; }

} // namespace

// The tests that paint build their own Rows, write the hover row, selection and hot icon straight
// into the state and read pixels back, so no mouse event or window repaint is involved.
class PaintingTest : public QObject {
    Q_OBJECT

    // A large-row control: row 0 an expanded group, row 1 an online item with a red avatar,
    // a signature and the service icons 2, 9 and 1 (three icons exist).
    struct Rows {
        fixture::Control c;
        ItemHandle group = 0;
        ItemHandle item = 0;

        // The order counts: the group's handle must exist before the item can name it, and
        // info.handle is read only after addItem has filled it in. The item's icon list may name
        // ids that do not exist yet, as the three icons are added last.
        Rows()
        {
            group = c.box.addGroup(QStringLiteral("分组一"), true, platform::rgb(200, 0, 0));
            grouplist::ItemInfo info;
            info.groupHandle = group;
            info.avatarImage = fixture::bmpFile(40, 40, Red);
            info.name = QStringLiteral("张三");
            info.nameColor = platform::rgb(200, 0, 0);
            info.online = true;
            info.signature = QStringLiteral("今天天气");
            c.box.addItem(info, QList<int32_t>{2, 9, 1});
            item = info.handle;
            c.box.addServiceIcon(keyedBmp(16, QColor(0, 160, 0)));    // id 1: green
            c.box.addServiceIcon(keyedBmp(16, QColor(0, 0, 200)));    // id 2: blue
            c.box.addServiceIcon(keyedBmp(16, QColor(230, 230, 0)));  // id 3: yellow
        }
    };

private slots:
    void groupRowShowsArrowAndName()
    {
        Rows rows;
        // The group was made expanded, so it is closed first. It stays row 0 either way.
        rows.c.box.collapseGroup(rows.group);
        QImage row = paintedRow(rows.c.box, 0, QSize(200, 24));

        // Plain row: the outline is the background colour, so nothing but white shows.
        QCOMPARE(pixel(row, 0, 0), White);
        QCOMPARE(pixel(row, 100, 0), White);
        QCOMPARE(pixel(row, 199, 23), White);
        // Collapsed: the right-pointing arrow at (5, 6), magenta left out around it.
        QVERIFY(isArrowBlue(pixel(row, 8, 6)));      // its top pixel, column 3
        QVERIFY(isArrowBlue(pixel(row, 13, 11)));    // its tip, column 8 of row 5
        QCOMPARE(pixel(row, 7, 6), White);
        QCOMPARE(pixel(row, 14, 11), White);
        // The name in its colour, from (25, 6).
        const QRect name = ink(row, QRect(17, 0, 183, 24), White);
        // The text's origin is fixed, but the first inked pixel depends on the font's glyphs,
        // hence three pixels of slack to the right and downwards.
        QVERIFY2(name.left() >= 25 && name.left() <= 28, qPrintable(QString::number(name.left())));
        QVERIFY2(name.top() >= 6 && name.top() <= 9, qPrintable(QString::number(name.top())));
        QVERIFY(isReddish(darkest(row, name)));

        rows.c.box.expandGroup(rows.group);
        row = paintedRow(rows.c.box, 0, QSize(200, 24));
        // Expanded: the down-pointing arrow, its base on the cell's row 2.
        QVERIFY(isArrowBlue(pixel(row, 5, 8)));
        // The base runs from cell column 0 to 10, which is x 5 to 15 at y 6 + 2 = 8. The white
        // pixel checked at (5, 7) lies just above it.
        QVERIFY(isArrowBlue(pixel(row, 15, 8)));
        QVERIFY(isArrowBlue(pixel(row, 10, 13)));    // its tip, column 5 of row 7
        QCOMPARE(pixel(row, 5, 7), White);
        QCOMPARE(pixel(row, 9, 13), White);
    }

    void highlightColours_data()
    {
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("frame");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("hovered") << true << false << HoverFrame << HoverFill;
        QTest::newRow("selected") << false << true << SelectedFrame << SelectedFill;
        // With both flags set on the same row, the expected colours are those of the selection
        // alone, not a mixture.
        QTest::newRow("selection wins over hover") << true << true << SelectedFrame << SelectedFill;
    }
    void highlightColours()
    {
        QFETCH(bool, hovered);
        QFETCH(bool, selected);
        QFETCH(QColor, frame);
        QFETCH(QColor, fill);
        Rows rows;
        // Painting takes both rows from the state, and -1 stands for no row. Row 0 is the group,
        // so this also shows that group rows are highlighted, not just items.
        rows.c.state().hoverRow = hovered ? 0 : -1;
        rows.c.state().selectedRow = selected ? 0 : -1;
        const QImage row = paintedRow(rows.c.box, 0, QSize(200, 24));

        // The middles of the four sides. In a 200 by 24 row the last column is 199 and the last
        // row is 23, so an outline drawn one pixel too far out would be cut off and fail here.
        for (QPoint edge : {QPoint(100, 0), QPoint(100, 23), QPoint(0, 12), QPoint(199, 12)})
            QCOMPARE(pixel(row, edge.x(), edge.y()), frame);
        // Both points avoid the text: (190, 3) is far right of the name, and (1, 12) is directly
        // inside the left edge, which also proves that the outline is one pixel wide.
        QCOMPARE(pixel(row, 190, 3), fill);
        QCOMPARE(pixel(row, 1, 12), fill);
        // Rounded corners: the corner pixel itself is not part of the outline.
        QVERIFY(pixel(row, 0, 0) != frame);
        QVERIFY(pixel(row, 199, 23) != frame);
    }

    void squareStyleFillsEdgeToEdge()
    {
        Rows rows;
        // Only squareStyle is named in the initializer. The selection colours expected below are
        // the same as in highlightColours.
        rows.c.box.setItemColors({.squareStyle = 1});
        rows.c.state().selectedRow = 1;
        const QImage row = paintedRow(rows.c.box, 1, QSize(200, 54));
        // Opposite corners now carry the outline, which the rounded style leaves out, and the
        // pixels diagonally inside them already have the fill.
        QCOMPARE(pixel(row, 0, 0), SelectedFrame);
        QCOMPARE(pixel(row, 199, 53), SelectedFrame);
        QCOMPARE(pixel(row, 100, 0), SelectedFrame);
        QCOMPARE(pixel(row, 1, 1), SelectedFill);
        QCOMPARE(pixel(row, 198, 52), SelectedFill);
    }

    void crispAtDoubleDensity()
    {
        Rows rows;
        rows.c.state().hoverRow = 0;
        const QImage row = paintedRow(rows.c.box, 0, QSize(200, 24), 2.0);
        QCOMPARE(row.size(), QSize(400, 48));
        // A one-pixel outline covers exactly two device pixels, with no blended edge.
        QCOMPARE(pixel(row, 200, 0), HoverFrame);
        QCOMPARE(pixel(row, 200, 1), HoverFrame);
        QCOMPARE(pixel(row, 200, 2), HoverFill);
        // The left edge is probed at device row 24, which is logical row 12, half way down.
        QCOMPARE(pixel(row, 0, 24), HoverFrame);
        QCOMPARE(pixel(row, 1, 24), HoverFrame);
        QCOMPARE(pixel(row, 2, 24), HoverFill);
        // The arrow's pixels are doubled, not smeared.
        QVERIFY(isArrowBlue(pixel(row, 16, 16)));
        // Device pixels (16, 16) and (17, 17) both belong to logical pixel (8, 8), so scaling
        // without interpolation must give them the same colour.
        QCOMPARE(pixel(row, 16, 16), pixel(row, 17, 17));
    }

    void itemLayouts_data()
    {
        // Only the row height differs between the data rows; the control and its item are set up
        // alike. The layout therefore has to follow from the height of the rectangle being
        // painted.
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("box");          // the avatar box, empty for none
        QTest::addColumn<QRect>("picture");
        QTest::addColumn<int>("nameLeft");
        QTest::addColumn<bool>("nameInColour");
        // The picture sits two pixels inside its box on every side, and the name starts two pixels
        // after the box: 4 + 44 + 2 = 50 here and 4 + 24 + 2 = 30 for medium.
        QTest::newRow("large") << 54 << QRect(4, 5, 44, 44) << QRect(6, 7, 40, 40) << 50 << true;
        QTest::newRow("medium") << 30 << QRect(4, 3, 24, 24) << QRect(6, 5, 20, 20) << 30 << true;
        // No avatar, and the name is expected dark although the item's nameColor is red.
        QTest::newRow("small") << 20 << QRect() << QRect() << 5 << false;
    }
    void itemLayouts()
    {
        QFETCH(int, height);
        QFETCH(QRect, box);
        QFETCH(QRect, picture);
        QFETCH(int, nameLeft);
        QFETCH(bool, nameInColour);
        Rows rows;
        const QImage row = paintedRow(rows.c.box, 1, QSize(200, height));

        if (box.isEmpty()) {
            QCOMPARE(pixel(row, 4, 3), White);
        } else {
            QCOMPARE(pixel(row, box.left(), box.top()), AvatarFrame);
            // QRect::right() and bottom() are the last pixels inside, so the large box ends at
            // (47, 48), not (48, 49).
            QCOMPARE(pixel(row, box.right(), box.bottom()), AvatarFrame);
            QCOMPARE(pixel(row, box.left() + 1, box.top() + 1), White);
            QCOMPARE(pixel(row, picture.left(), picture.top()), Red);
            QCOMPARE(pixel(row, picture.right(), picture.bottom()), Red);
            // One pixel past the picture's corner is still inside the box, (46, 47) for large, and
            // must show the white ring between picture and frame.
            QCOMPARE(pixel(row, picture.right() + 1, picture.bottom() + 1), White);
        }

        // In the large layout the signature begins at y 21, so the search for the name stops
        // there. The other heights have one line of text and are searched to the bottom.
        const int nameBottom = height == 54 ? 21 : height;
        const QRect name = ink(row, QRect(box.isEmpty() ? 0 : box.right() + 1, 0,
                                          150, nameBottom), White);
        QVERIFY2(name.left() >= nameLeft && name.left() <= nameLeft + 3, qPrintable(QString::number(name.left())));
        // The small layout's name must be near black: a red below 80 rules out the item's own 200.
        QVERIFY(nameInColour ? isReddish(darkest(row, name)) : darkest(row, name).red() < 80);
        if (height == 54) {
            QVERIFY2(name.top() >= 5 && name.top() <= 8, qPrintable(QString::number(name.top())));
            // The signature under it, in grey, within its box (50, 21)-(196, 33).
            const QRect signature = ink(row, QRect(50, 21, 150, 33 - 21 + 10), White);
            QVERIFY(!signature.isEmpty());
            QVERIFY(signature.left() >= 50 && signature.bottom() < 33);
            const QColor stem = darkest(row, signature);
            QVERIFY(isGreyish(stem) && stem.red() >= 90 && stem.red() < 140);
        } else {
            // One line, centred vertically.
            const int middle = (name.top() + name.bottom() + 1) / 2;
            // Two pixels of tolerance absorb differences between fonts: in a 30 pixel row the
            // middle may lie from 13 to 17.
            QVERIFY2(qAbs(middle - height / 2) <= 2, qPrintable(QString::number(middle)));
        }
    }

    void flashingShiftMovesTheAvatar()
    {
        Rows rows;
        // The attribute is written straight to the element, so no timer is needed. An offset of 1
        // moves frame, white ring and picture together, right and down: the frame's corner goes
        // from (4, 5) to (5, 6), leaving the old place white.
        rows.c.element(rows.item).setAttribute(grouplist::attr::AvatarOffset, 1);
        const QImage row = paintedRow(rows.c.box, 1, QSize(200, 54));
        QCOMPARE(pixel(row, 5, 6), AvatarFrame);
        QCOMPARE(pixel(row, 6, 7), White);
        QCOMPARE(pixel(row, 7, 8), Red);
        QCOMPARE(pixel(row, 4, 5), White);
    }

    void offlineItemIsGreyWithBlackName()
    {
        Rows rows;
        QVERIFY(rows.c.box.setItemOffline(rows.item));
        const QImage row = paintedRow(rows.c.box, 1, QSize(200, 54));
        // The opposite corners of the 40 by 40 picture, (6, 7) and (45, 46), must have the same
        // grey.
        QCOMPARE(pixel(row, 6, 7), QColor(76, 76, 76));
        QCOMPARE(pixel(row, 45, 46), QColor(76, 76, 76));
        // Only y 5 to 20 is searched, which leaves out the signature from y 21 on. The limit of 60
        // also keeps the signature's grey, at least 90, from passing as black.
        const QColor stem = darkest(row, ink(row, QRect(50, 5, 150, 16), White));
        QVERIFY(isGreyish(stem) && stem.red() < 60);
    }

    void serviceIconsOnlyOnTheHoverRow()
    {
        Rows rows;
        QImage row = paintedRow(rows.c.box, 1, QSize(200, 54));
        // A point in the middle of where the first icon would be, 7 pixels in from (50, 35).
        // Nothing hovers yet, so it is plain background.
        QCOMPARE(pixel(row, 57, 42), White);

        rows.c.state().hoverRow = 1;
        // Zero means that no icon is hot; otherwise a frame and fill would cover the gaps tested
        // below.
        rows.c.state().hotIcon = 0;
        row = paintedRow(rows.c.box, 1, QSize(200, 54));
        // Ids 2 and 1 side by side from x 50, y 35; id 9 is beyond the three icons and leaves
        // no gap.
        QCOMPARE(pixel(row, 57, 42), QColor(0, 0, 200));
        // Icons are 16 pixels wide and 18 apart: the first covers x 50 to 65, the second 68 to 83.
        // A third would start at 86, and that pixel must be bare.
        QCOMPARE(pixel(row, 65, 50), QColor(0, 0, 200));
        QCOMPARE(pixel(row, 57, 34), HoverFill);
        QCOMPARE(pixel(row, 66, 42), HoverFill);
        QCOMPARE(pixel(row, 68, 36), QColor(0, 160, 0));
        QCOMPARE(pixel(row, 83, 50), QColor(0, 160, 0));
        QCOMPARE(pixel(row, 86, 42), HoverFill);
        // The magenta key is left out.
        QCOMPARE(pixel(row, 50, 35), HoverFill);

        // An icon that would reach the row's right edge is not drawn.
        row = paintedRow(rows.c.box, 1, QSize(84, 54));
        QCOMPARE(pixel(row, 57, 42), QColor(0, 0, 200));
        QCOMPARE(pixel(row, 75, 42), HoverFill);
    }

    void hotIconFillAndFrame()
    {
        Rows rows;
        rows.c.state().hoverRow = 1;
        // The hot icon counts from 1 along the icons actually drawn. It is neither an id nor a
        // place in the item's list, where id 1 comes third.
        rows.c.state().hotIcon = 2;                 // the second drawn icon: id 1 at x 68
        QImage row = paintedRow(rows.c.box, 1, QSize(200, 54));
        const QColor hotFrame(206, 138, 67);
        const QColor hotFill(252, 232, 190);
        // The frame lies one pixel outside the icon: 68 - 1 = 67 and 35 - 1 = 34, to 68 + 16 = 84
        // and 35 + 16 = 51.
        QCOMPARE(pixel(row, 67, 34), hotFrame);
        QCOMPARE(pixel(row, 84, 51), hotFrame);
        QCOMPARE(pixel(row, 68, 35), hotFill);      // shows through the keyed pixel
        QCOMPARE(pixel(row, 49, 34), HoverFill);    // the other icon is not hot

        // -1 draws neither part.
        rows.c.box.setHotIconColors(-1, -1);
        row = paintedRow(rows.c.box, 1, QSize(200, 54));
        QCOMPARE(pixel(row, 67, 34), HoverFill);
        QCOMPARE(pixel(row, 68, 35), HoverFill);
    }

    void paintingStoresAGivenHotIcon()
    {
        Rows rows;
        // The pixels are left uninitialised because only the state is examined afterwards.
        QImage image(200, 54, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        grouplist::paintRow(rows.c.box.listWindow(), 1, QRect(0, 0, 200, 54), &p, 2);
        QCOMPARE(rows.c.state().hotIcon, 2);
        // Row 42 does not exist, yet the hot icon is stored: that must not depend on finding
        // something to paint.
        grouplist::paintRow(rows.c.box.listWindow(), 42, QRect(0, 0, 200, 54), &p, 1);
        QCOMPARE(rows.c.state().hotIcon, 1);
    }

    void nothingIsDrawnForMissingRows()
    {
        Rows rows;
        // Rows 0 and 1 exist, so 2 is the first index past the end.
        for (int row : {-1, 2, 99}) {
            const QImage image = paintedRow(rows.c.box, row, QSize(200, 54));
            QCOMPARE(ink(image, image.rect(), Underlay), QRect());
        }
        // Removing the item takes its row away as well, so a row holding the old handle has to be
        // put back by hand.
        QVERIFY(rows.c.box.removeItem(rows.item));
        rows.c.list().insertRow(1);                 // a row whose element is gone
        rows.c.list().setItemData(1, rows.item);
        const QImage image = paintedRow(rows.c.box, 1, QSize(200, 54));
        QCOMPARE(ink(image, image.rect(), Underlay), QRect());
    }

    void serviceIconRectsSkipUnknownIds()
    {
        using grouplist::serviceIconRects;
        const QRect row(0, 100, 200, 54);
        // The row starts at y 100 but the expected rectangles start at y 35: the result is
        // relative to the row's own corner, and only its size matters.
        auto layout = serviceIconRects(3, 3, {2, 9, 1}, row);
        QCOMPARE(layout.ids, (QVector<int32_t>{2, 1}));
        QCOMPARE(layout.rects, (QVector<QRect>{QRect(50, 35, 16, 16), QRect(68, 35, 16, 16)}));
        QVERIFY(serviceIconRects(3, 3, {1, 2}, row).ids.isEmpty());    // fewer ids than the count
        QVERIFY(serviceIconRects(3, 0, {1, 2}, row).ids.isEmpty());
        // With two icons known, 0 and 3 are out of range and 1 takes the first place. The icon
        // ends 3 pixels above the row's bottom: 30 - 16 - 3 = 11, as 54 - 16 - 3 = 35 above.
        QCOMPARE(serviceIconRects(3, 2, {0, 3, 1}, QRect(0, 0, 200, 30)).rects,
                 (QVector<QRect>{QRect(50, 11, 16, 16)}));
    }
};

QTEST_MAIN(PaintingTest)
#include "test_painting.moc"
