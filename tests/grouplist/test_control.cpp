// Creating a list control: the window, its record, the shared handle sequence, the document it
// starts with and the built-in arrow picture.
#include "grouplist/ListFixture.h"

#include <grouplist/WindowProcs.h>
#include <platform/pictures/Colour.h>
#include <platform/pictures/Pictures.h>

#include <QXmlStreamReader>

using namespace grouplist;
using fixture::Control;

// Controls are created on real host widgets and checked through their record, document, colours
// and hooks, including the refused and repeated creations. The record found through box.state()
// lives with the list window, while the handle counter and the arrow picture are shared by the
// whole process. That sharing makes the order of the slots matter, since Qt Test runs them as
// declared and the first one needs a process in which no control exists yet.
class TestControl : public QObject {
    Q_OBJECT
private slots:
    // Runs first: nothing has been created in this process yet.
    void firstCreateSeedsHandleCounter()
    {
        // Both values are zero only until the first create, so a slot placed above this one that
        // makes a control would break these two checks.
        QCOMPARE(handleCounter(), 0);
        QCOMPARE(groupArrowPicture(), 0);
        Control c;
        QVERIFY(c.box.listWindow());
        QVERIFY(handleCounter() >= 10000 && handleCounter() <= 99999);
        QVERIFY(groupArrowPicture() != 0);
        const ItemHandle first = c.box.addGroup(QStringLiteral("G"));
        // The counter is stepped before it is handed out, so the range lies one above the seed's:
        // a seed of 10000 gives 10001 as the first handle.
        QVERIFY(first >= 10001 && first <= 100000);

        // A second control draws from the same sequence.
        Control other;
        // Creating the second control must not seed the counter again. Groups, items and newHandle
        // draw from one sequence across controls: after 10001 come 10002, 10003 and 10004.
        QCOMPARE(other.box.addGroup(QStringLiteral("H")), first + 1);
        QCOMPARE(c.item(first, QStringLiteral("x")), first + 2);
        QCOMPARE(other.box.newHandle(), first + 3);
    }

    void createTwiceKeepsTheFirstControl()
    {
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("A"), true);
        c.item(g, QStringLiteral("a1"));
        platform::ListBox* list = c.box.listWindow();
        const QString before = c.xml();
        const size_t records = controlCount();

        QWidget otherHost;
        otherHost.show();
        // The refused call asks for another border and for small rows. The checks below show that
        // neither is taken over: the row height is still 54, not 20, and the other host has no
        // list box left in it.
        QVERIFY(!c.box.create(&otherHost, 1, 2));
        QVERIFY(!c.box.create(c.host.get()));
        QCOMPARE(c.box.listWindow(), list);
        QCOMPARE(c.box.hostWindow(), c.host.get());
        QCOMPARE(controlCount(), records);
        QCOMPARE(c.xml(), before);
        QCOMPARE(c.rows().size(), 2);
        QCOMPARE(c.state().itemRowHeight, 54);
        QVERIFY(otherHost.findChildren<platform::ListBox*>().isEmpty());
    }

    void nullHostFailsThenValidHostSucceeds()
    {
        GroupListBox box;
        const size_t records = controlCount();
        QVERIFY(!box.create(nullptr));
        QVERIFY(!box.listWindow());
        QVERIFY(!box.state());
        QCOMPARE(controlCount(), records);
        // Without a control there is no document to add to, and the handle returned is 0, which
        // stands for failure.
        QCOMPARE(box.addGroup(QStringLiteral("none")), 0);
        box.redraw();                                   // nothing to redraw, nothing happens

        QWidget host;
        host.resize(180, 320);
        host.show();
        // The failed attempt must leave the object usable: the same box now creates its control,
        // which adds one record and fills the host's whole area.
        QVERIFY(box.create(&host));
        QCOMPARE(controlCount(), records + 1);
        QCOMPARE(box.listWindow()->parentWidget(), &host);
        QCOMPARE(box.listWindow()->geometry(), QRect(0, 0, 180, 320));
        QVERIFY(box.listWindow()->isVisible());
    }

    // A control's record, document and pictures live as long as its list window. The object
    // of a control whose window is gone reaches nothing, not even a control created later at
    // the same address, and may be created again.
    void recordGoesWithTheListWindow()
    {
        const size_t before = controlCount();
        const int picturesBefore = platform::livePictureCount();
        GroupListBox box;
        auto host = std::make_unique<QWidget>();
        QVERIFY(box.create(host.get()));
        const ItemHandle g = box.addGroup(QStringLiteral("G"), true);
        grouplist::ItemInfo info;
        info.groupHandle = g;
        info.avatarImage = fixture::bmpFile();
        info.name = QStringLiteral("x");
        QVERIFY(box.addItem(info));
        QCOMPARE(controlCount(), before + 1);
        const platform::ListBox* oldList = box.listWindow();

        // Deleting the host deletes its child widgets, the list window among them. The record and
        // its pictures must go along although box itself is still alive.
        host.reset();
        QCOMPARE(controlCount(), before);
        QCOMPARE(platform::livePictureCount(), picturesBefore);
        QVERIFY(!box.state());
        QVERIFY(!box.listWindow());

        Control later;                                  // often at the old window's address
        Q_UNUSED(oldList);
        // The new control must not be reached through the old object. If it were, the group added
        // next would show up as a row in later.
        QVERIFY(!box.state());
        QCOMPARE(box.addGroup(QStringLiteral("not mine")), 0);
        QCOMPARE(later.rows().size(), 0);

        QWidget again;
        QVERIFY(box.create(&again));
        QVERIFY(box.state() && box.state() != later.box.state());
    }

    void initialState()
    {
        Control c;
        const ControlState& s = c.state();
        QCOMPARE(s.listWindow.data(), c.box.listWindow());
        QCOMPARE(s.hostWindow.data(), c.host.get());
        QVERIFY(s.listProc);
        QVERIFY(s.hostProc);
        // -1 means that no row is selected or hovered, as 0 is a valid row.
        QCOMPARE(s.selectedRow, -1);
        QCOMPARE(s.hoverRow, -1);
        QCOMPARE(s.hotIcon, 0);
        QCOMPARE(s.serviceIconLimit, 0);
        QCOMPARE(s.backColor, 0x00FFFFFF);
        QVERIFY(!s.enlargeSelected);
        QVERIFY(!s.flashTimerStarted);
        QCOMPARE(c.box.state(), &s);

        GroupListBox copy(c.box);                       // a copy addresses the same control
        QCOMPARE(copy.state(), &s);
        const ItemHandle g = copy.addGroup(QStringLiteral("via copy"));
        QCOMPARE(c.box.getGroupName(g), QStringLiteral("via copy"));
    }

    void sizeModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("storedMode");
        QTest::newRow("0 large") << 0 << 54 << 0;
        QTest::newRow("1 medium") << 1 << 30 << 1;
        QTest::newRow("2 small") << 2 << 20 << 2;
        // A mode outside 0 to 2 is stored as 0, not as given, so code reading sizeMode meets only
        // the three known values.
        QTest::newRow("3 other") << 3 << 54 << 0;
        QTest::newRow("-1 other") << -1 << 54 << 0;
    }
    void sizeModes()
    {
        QFETCH(int, mode);
        QFETCH(int, height);
        QFETCH(int, storedMode);
        Control c(mode, true);
        QCOMPARE(c.state().itemRowHeight, height);
        QCOMPARE(c.state().sizeMode, storedMode);
        QVERIFY(c.state().enlargeSelected);
        const ItemHandle g = c.box.addGroup(QStringLiteral("G"), true);
        c.item(g, QStringLiteral("i"));
        // Enlarging is switched on, but nothing is selected, so the item has the plain height of
        // its mode. The group row is 24 in each mode.
        QCOMPARE(c.heights(), (QList<int>{24, height}));
    }

    void borderStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("shadow");
        QTest::newRow("0 none") << 0 << int(QFrame::NoFrame) << 0;
        QTest::newRow("1 sunken edge") << 1 << int(QFrame::StyledPanel) << int(QFrame::Sunken);
        QTest::newRow("2 thin border") << 2 << int(QFrame::Box) << int(QFrame::Plain);
        // An unknown style falls back to no frame. The shadow column is not compared for frameless
        // rows, so its 0 there is only a filler.
        QTest::newRow("7 none") << 7 << int(QFrame::NoFrame) << 0;
    }
    void borderStyles()
    {
        QFETCH(int, style);
        QFETCH(int, shape);
        QFETCH(int, shadow);
        QWidget host;
        host.show();
        GroupListBox box;
        QVERIFY(box.create(&host, style));
        platform::ListBox* list = box.listWindow();
        QCOMPARE(int(list->frameShape()), shape);
        if (shape == QFrame::NoFrame) {
            QCOMPARE(list->frameWidth(), 0);
        } else {
            QCOMPARE(int(list->frameShadow()), shadow);
            // The width of a styled panel depends on the Qt style in use, so only the thin border
            // is held to an exact width, 1.
            QVERIFY(list->frameWidth() > 0);
        }
        if (style == 2)
            QCOMPARE(list->frameWidth(), 1);
    }

    void documentAfterCreateIsTheBareRoot()
    {
        Control c;
        QXmlStreamReader xml(c.xml());
        QStringList elements;
        QXmlStreamAttributes rootAttributes;
        // The text is parsed instead of compared as a string, because the attribute values are
        // window handles that change from run to run. Reading to the end also proves that the
        // document is well formed.
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                if (elements.isEmpty())
                    rootAttributes = xml.attributes();
                elements.append(xml.name().toString());
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(elements, QStringList{QStringLiteral("QQ列表")});
        // The count is checked as well as the two values, so an additional attribute on the root
        // fails too.
        QCOMPARE(rootAttributes.size(), 2);
        QCOMPARE(rootAttributes.value(QStringLiteral("hwnd")).toString(),
                 QString::number(platform::windowHandle(c.box.listWindow())));
        QCOMPARE(rootAttributes.value(QStringLiteral("hParent")).toString(),
                 QString::number(platform::windowHandle(c.host.get())));
        QVERIFY(platform::windowHandle(c.box.listWindow()) != 0);
    }

    // The opaque pixels of both cells against the arrows' shapes, and the shading rules.
    void arrowPicture()
    {
        const QByteArray bytes = groupArrowBitmapBytes();
        QCOMPARE(bytes.size(), 846);
        // Building the bytes again must give the same result; nothing in them may vary between
        // calls.
        QCOMPARE(bytes, groupArrowBitmapBytes());
        int w = 0, h = 0;
        const platform::PictureHandle picture = platform::loadPicture(bytes, &w, &h);
        QVERIFY(picture != 0);
        QCOMPARE(w, 11);
        QCOMPARE(h, 22);
        const QImage image = platform::pictureImage(picture);

        // The opaque columns of one row, both ends included. A pair of -1 and -2 matches no column
        // and marks an empty row. The right arrow is widest in row 5, columns 3 to 8; the down
        // arrow starts in row 2 across all eleven columns.
        struct Span { int first, last; };
        const Span right[11] = {{3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8},
                                {3, 7}, {3, 6}, {3, 5}, {3, 4}, {3, 3}};
        const Span down[11] = {{-1, -2}, {-1, -2}, {0, 10}, {1, 9}, {2, 8}, {3, 7},
                               {4, 6}, {5, 5}, {-1, -2}, {-1, -2}, {-1, -2}};
        const int32_t magenta = platform::rgb(255, 0, 255);
        // Red sits in the lowest byte, the reverse of QRgb: 0x00BC8628 unpacks to red 40, green
        // 134, blue 188.
        auto blue = [](int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
        bool sawDarkest = false, sawLightest = false;
        for (int cell = 0; cell < 2; ++cell) {
            const Span* shape = cell == 0 ? right : down;
            for (int y = 0; y < 11; ++y) {
                for (int x = 0; x < 11; ++x) {
                    const int32_t c = platform::pixelColour(image, x, 11 * cell + y);
                    const bool opaque = x >= shape[y].first && x <= shape[y].last;
                    // Checked in both directions: a magenta pixel inside the shape fails just as a
                    // coloured one outside it does.
                    QVERIFY2(opaque == (c != magenta),
                             qPrintable(QStringLiteral("cell %1 (%2,%3)").arg(cell + 1).arg(x).arg(y)));
                    if (!opaque)
                        continue;
                    const QColor q = blue(c);
                    QVERIFY(q.red() >= 40 && q.red() <= 206);
                    QVERIFY(q.green() >= 134 && q.green() <= 231);
                    QVERIFY(q.blue() >= 188 && q.blue() <= 245);
                    // The bounds above would also hold for a flat colour, so the darkest and the
                    // lightest shade must each turn up at least once, in either cell.
                    sawDarkest = sawDarkest || c == platform::rgb(40, 134, 188);
                    sawLightest = sawLightest || c == platform::rgb(206, 231, 245);
                }
            }
        }
        QVERIFY(sawDarkest && sawLightest);

        auto lum = [&](int x, int y) { return blue(platform::pixelColour(image, x, y)).lightness(); };
        // Darker from top to bottom along the arrows' inner pixels (column 4 of the right arrow
        // rows 1..9, column 5 of the down arrow rows 2..6).
        for (int y = 2; y <= 9; ++y)
            QVERIFY(lum(4, y) <= lum(4, y - 1));
        // The second cell begins at image row 11, so y = 3 compares image rows 14 and 13. Equal
        // neighbours are allowed; only a step back to lighter fails.
        for (int y = 3; y <= 6; ++y)
            QVERIFY(lum(5, 11 + y) <= lum(5, 11 + y - 1));
        // Tips and base ends lighter than their neighbours.
        QVERIFY(lum(8, 5) > lum(7, 5));
        QVERIFY(lum(3, 0) > lum(3, 1));
        QVERIFY(lum(3, 10) > lum(3, 9));
        // Image row 18 is row 7 of the down arrow, its tip; row 13 in the next two lines is its
        // row 2, the wide base.
        QVERIFY(lum(5, 18) > lum(5, 17));
        QVERIFY(lum(0, 13) > lum(1, 13));
        QVERIFY(lum(10, 13) > lum(9, 13));
        // This picture was loaded by the test itself and is its own to release; the shared arrow
        // of the controls is not touched.
        platform::releasePicture(picture);
    }

    void hooksGoToTheirFields()
    {
        Control c;
        QStringList calls;
        // The hooks keep a reference to calls, which is destroyed before c because it is declared
        // after it. Clearing the hooks at the end leaves none in the control that refers to a dead
        // list.
        auto hook = [&calls](const char* name) {
            return [&calls, name](int32_t a, int32_t b, int32_t d) {
                calls << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(name)).arg(a).arg(b).arg(d);
            };
        };
        Hooks hooks;
        hooks.itemClick = hook("itemClick");
        hooks.groupRightClick = hook("groupRightClick");
        hooks.serviceIconClick = hook("serviceIconClick");
        c.box.setHooks(hooks);
        const ControlState& s = c.state();
        QVERIFY(s.itemClickHook && s.groupRightClickHook && s.serviceIconClickHook);
        QVERIFY(!s.itemDoubleClickHook && !s.rowEnterHook && !s.rowLeaveHook && !s.groupClickHook);
        // The hooks are called straight from the record, each with different numbers, so a hook
        // stored in the wrong field or arguments passed in the wrong order would show in the
        // recorded lines.
        s.itemClickHook(1, 2, 3);
        s.groupRightClickHook(4, 5, 6);
        s.serviceIconClickHook(7, 8, 0);
        QCOMPARE(calls, (QStringList{"itemClick 1 2 3", "groupRightClick 4 5 6", "serviceIconClick 7 8 0"}));

        c.box.setHooks({});                             // replaces all nine
        QVERIFY(!s.itemClickHook && !s.groupRightClickHook && !s.serviceIconClickHook);
    }

    void colourSettersApplyDefaultsAndArguments()
    {
        QWidget host;
        host.show();
        GroupListBox box;
        // The last argument is the control's background. The group frame and item fill take it as
        // their default, while the hover, selection, avatar and hot icon colours checked below
        // have fixed defaults of their own.
        QVERIFY(box.create(&host, 0, 0, false, 0x00102030));
        const ControlState& s = *box.state();
        QCOMPARE(s.groupFrameColor, 0x00102030);
        QCOMPARE(s.itemFillColor, 0x00102030);
        QCOMPARE(s.groupHoverFrameColor, 0x00FFDEA6);
        QCOMPARE(s.itemSelectedFillColor, 0x00A9E7FF);
        QCOMPARE(s.avatarFrameColor, 0x00E9E3D7);
        QCOMPARE(s.hotIconFillColor, 0x00BEE8FC);
        QCOMPARE(s.hotIconFrameColor, 0x00438ACE);

        box.setGroupColors({.squareStyle = 1, .frame = 1, .hoverFill = 2, .selectedFrame = 3});
        QVERIFY(s.groupSquareStyle);
        QCOMPARE(s.groupFrameColor, 1);
        // The fill was left out of the call and so has the background colour. Setting the group
        // colours must not touch the item settings either, as the check of itemSquareStyle shows.
        QCOMPARE(s.groupFillColor, 0x00102030);
        QCOMPARE(s.groupHoverFillColor, 2);
        QCOMPARE(s.groupSelectedFrameColor, 3);
        QVERIFY(!s.itemSquareStyle);
        // A style of 2 does not count as square. Fields left out return to their defaults instead
        // of keeping the last value: the frame goes from 1 back to 0x00102030.
        box.setGroupColors({.squareStyle = 2});
        QVERIFY(!s.groupSquareStyle);
        QCOMPARE(s.groupFrameColor, 0x00102030);

        box.setItemColors({.squareStyle = 1, .avatarFrame = 5, .signature = 6});
        QVERIFY(s.itemSquareStyle);
        QCOMPARE(s.avatarFrameColor, 5);
        box.setHotIconColors(-1, 7);
        // -1 is stored as it stands and is not read as "use the default"; the default comes back
        // when the argument is left out.
        QCOMPARE(s.hotIconFillColor, -1);
        QCOMPARE(s.hotIconFrameColor, 7);
        box.setHotIconColors();
        QCOMPARE(s.hotIconFillColor, 0x00BEE8FC);

        GroupListBox never;                             // no control: nothing happens
        never.setGroupColors({.frame = 9});
        never.setItemColors();
        never.setHotIconColors(1, 2);
    }
};

// The controls are widgets, so the tests need the full QApplication that this macro sets up, not
// the guiless variant.
QTEST_MAIN(TestControl)
#include "test_control.moc"
