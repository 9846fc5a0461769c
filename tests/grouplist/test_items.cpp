// Adding groups and items, where their rows go, reading items back and finding them.
#include "grouplist/ListFixture.h"

#include <platform/pictures/Pictures.h>

#include <QFile>
#include <QTemporaryDir>

using namespace grouplist;
using fixture::Control;

// Drives a list box through its public calls and checks the outcome in up to three places: the XML
// element written for a handle, the list of visible rows, and the records and infos read back. The
// tests build their own Control, so handles, rows and selection don't carry over from one to the
// next. Because the first handle is not fixed, expected handles are given relative to one the test
// has received. Picture counts are likewise compared with a count taken earlier in the same test,
// never with an absolute number.
class TestItems : public QObject {
    Q_OBJECT
private slots:
    // Groups and items draw from one counter: A takes a, its item a + 1, B a + 2, and newHandle
    // then gives a + 3. The checks that follow show that a handle names its element in the
    // document whether or not the element has a row.
    void groupsAndItemsTakeConsecutiveHandles()
    {
        Control c;
        const ItemHandle a = c.box.addGroup(QStringLiteral("A"), false, 0x0000FF);
        const ItemHandle a1 = c.item(a, QStringLiteral("a1"));
        const ItemHandle b = c.box.addGroup(QStringLiteral("B"), true);
        QCOMPARE(a1, a + 1);
        QCOMPARE(b, a + 2);
        QCOMPARE(c.box.newHandle(), a + 3);

        const platform::XmlElement ga = c.element(a);
        // The tag itself contains the handle, and numbers are stored as decimal text, so the
        // colour 0x0000FF reads back as "255".
        QCOMPARE(ga.tagName(), QStringLiteral("Item%1").arg(a));
        QCOMPARE(ga.attributeText(attr::Kind), attr::KindGroup);
        QCOMPARE(ga.attributeText(attr::GroupName), QStringLiteral("A"));
        QCOMPARE(ga.attributeText(attr::NameColor), QStringLiteral("255"));
        QCOMPARE(ga.attributeText(attr::Expanded), QStringLiteral("0"));
        QCOMPARE(c.element(b).attributeText(attr::Expanded), QStringLiteral("1"));
        // a1 has no row because A is collapsed, which puts B on row 1. Row numbers on either side
        // of the valid range 0 to 1 give -1 and not a handle.
        QCOMPARE(c.rows(), (QList<int32_t>{a, b}));
        QCOMPARE(c.heights(), (QList<int>{24, 24}));
        QCOMPARE(c.box.getRowHandle(1), b);
        QCOMPARE(c.box.getRowHandle(2), -1);
        QCOMPARE(c.box.getRowHandle(-1), -1);
        QCOMPARE(c.inconsistency(), QString());
    }

    // Separates what is written when an item is added from what the reader supplies by default:
    // the record says not flashing and offset 0, although neither attribute is in the document
    // yet.
    void itemElementAndPictures()
    {
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("G"));
        const ItemHandle on = c.item(g, QStringLiteral("on"), true, QStringLiteral("n1"));
        const ItemHandle off = c.item(g, QStringLiteral("off"), false);

        ElementRecord r;
        QVERIFY(readElementRecord(c.state(), on, r));
        QCOMPARE(r.kind, attr::KindItem);
        QCOMPARE(r.groupHandle, g);
        QCOMPARE(r.number, QStringLiteral("n1"));
        // The group was added collapsed, so the item is in the document but has no row; -1 stands
        // for that.
        QCOMPARE(r.rowIndex, -1);
        QCOMPARE(r.avatarWidth, 40);
        QCOMPARE(r.avatarHeight, 40);
        QVERIFY(r.avatarIcon != 0);
        QCOMPARE(r.greyAvatarIcon, 0);                // online items get no greyscale copy
        QVERIFY(!r.flashing);
        QCOMPARE(r.avatarOffset, 0);
        QVERIFY(!c.element(on).hasAttribute(attr::Flashing));
        QVERIFY(!c.element(on).hasAttribute(attr::AvatarOffset));
        // An item added without an icon list gets no icon attribute at all, while the count is
        // still written as "0".
        QVERIFY(!c.element(on).hasAttribute(attr::Icons));
        QCOMPARE(c.element(on).attributeText(attr::IconCount), QStringLiteral("0"));

        ElementRecord offRecord;
        QVERIFY(readElementRecord(c.state(), off, offRecord));
        // An item that starts offline gets its grey copy at once, in the size of the avatar it was
        // made from.
        QVERIFY(offRecord.greyAvatarIcon != 0);
        QVERIFY(!offRecord.online);
        QCOMPARE(platform::pictureImage(offRecord.greyAvatarIcon).size(), QSize(40, 40));
    }

    // Reading a group leaves the item-only fields of the record as they were. A caller that reuses
    // one record for groups and items must therefore look at the kind first, or it will take
    // values left by an earlier item for the group's own.
    void groupRecordFillsGroupFieldsOnly()
    {
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("G"), true, 77);
        ElementRecord r;
        // Values planted beforehand: if the reader cleared the whole record, the checks for "kept"
        // and 5 below would fail.
        r.number = QStringLiteral("kept");
        r.avatarWidth = 5;
        platform::XmlElement e;
        QVERIFY(readElementRecord(c.state(), g, r, &e));
        QCOMPARE(e, c.element(g));
        QCOMPARE(r.handle, g);
        QCOMPARE(r.kind, attr::KindGroup);
        QCOMPARE(r.rowIndex, 0);
        QCOMPARE(r.name, QStringLiteral("G"));
        QVERIFY(r.expanded);
        QCOMPARE(r.nameColor, 77);
        QCOMPARE(r.number, QStringLiteral("kept"));
        QCOMPARE(r.avatarWidth, 5);
        QVERIFY(!readElementRecord(c.state(), g + 1000, r));
        QVERIFY(isGroupHandle(c.state(), g));
    }

    // Failures use no handle and change neither the document nor the rows.
    void addItemFailures_data()
    {
        // The number picks the group handle from the list in the test: 0 to 3 are handles that
        // name no group, while 4 and 5 use the valid group, so that only the avatar can be the
        // reason for the refusal.
        QTest::addColumn<int>("which");
        QTest::newRow("group 0") << 0;
        QTest::newRow("group -1") << 1;
        QTest::newRow("an item's handle") << 2;
        QTest::newRow("no such element") << 3;
        QTest::newRow("empty avatar") << 4;
        QTest::newRow("avatar not a picture") << 5;
    }
    // Each case takes a snapshot of the XML, the rows and the live picture count, makes one call
    // that must fail, and compares all three. A picture loaded before the refusal and not released
    // would show up in the count.
    void addItemFailures()
    {
        QFETCH(int, which);
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("G"), true);
        const ItemHandle item = c.item(g, QStringLiteral("i"));
        const QString before = c.xml();
        const QList<int32_t> rows = c.rows();
        const int pictures = platform::livePictureCount();

        ItemInfo info;
        // A value no call here would hand out: it must survive, since the handle in the info is
        // written only when the item has been added.
        info.handle = 4242;
        info.avatarImage = fixture::bmpFile();
        info.groupHandle = QList<ItemHandle>{0, -1, item, item + 500, g, g}[which];
        if (which == 4)
            info.avatarImage.clear();
        if (which == 5)
            info.avatarImage = QByteArray("plain text, no picture");
        QVERIFY(!c.box.addItem(info, QList<int32_t>{1, 2}));
        QCOMPARE(info.handle, 4242);
        QCOMPARE(c.xml(), before);
        QCOMPARE(c.rows(), rows);
        QCOMPARE(platform::livePictureCount(), pictures);
        // The next good item gets the handle right after the first one, so the refused call used
        // up no number.
        QCOMPARE(c.item(g, QStringLiteral("next")), item + 1);
    }

    // A picture in hand is the avatar as it is: the same pixels, size and kind its file would
    // have given, a grey copy for an item offline, and one image for many items held once.
    void avatarFromAPicture_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("kind");
        // Whether the pixels are opaque decides the kind: a fully opaque image must become a
        // bitmap and one with transparent pixels an icon, the same as when the matching file is
        // loaded.
        const QImage opaque = tvtest::oneColour(QSize(40, 40), QColor(30, 120, 200), QColor(250, 10, 10));
        QImage clearEdges(80, 80, QImage::Format_ARGB32);
        clearEdges.fill(Qt::transparent);
        // Fills columns 10 to 69 and rows 20 to 59 of the 80 x 80 image, leaving a transparent
        // border on all four sides.
        for (int y = 20; y < 60; ++y)
            for (int x = 10; x < 70; ++x)
                clearEdges.setPixel(x, y, qRgba(200, 40, 90, 255));
        QTest::newRow("opaque, as a bitmap") << opaque << tvtest::pictureFile(opaque, "BMP")
                                             << int(platform::PictureKind::Bitmap);
        QTest::newRow("clear edges, as an icon") << clearEdges << tvtest::pictureFile(clearEdges, "ICO")
                                                 << int(platform::PictureKind::Icon);
    }
    // Adds the same avatar twice, first as an image and then as file bytes, and compares the
    // stored pictures pixel for pixel, including the grey copies made because the item is offline.
    void avatarFromAPicture()
    {
        QFETCH(QImage, picture);
        QFETCH(QByteArray, file);
        QFETCH(int, kind);
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("G"), true);
        // Taken before any avatar exists, so that clearing the list at the end can be checked to
        // bring the count back to exactly this number.
        const int distinct = platform::distinctPictureCount();
        ItemInfo info;
        info.groupHandle = g;
        info.name = QStringLiteral("picture");
        info.online = false;
        QVERIFY(c.box.addItem(info, picture, QList<int32_t>{1}));
        // The same info goes into the next addItem, which writes the new handle over this one, so
        // it has to be copied first.
        const ItemHandle fromPicture = info.handle;
        info.avatarImage = file;
        QVERIFY(c.box.addItem(info));
        const ItemHandle fromFile = info.handle;

        ElementRecord a, b;
        QVERIFY(readElementRecord(c.state(), fromPicture, a));
        QVERIFY(readElementRecord(c.state(), fromFile, b));
        QCOMPARE(QSize(a.avatarWidth, a.avatarHeight), picture.size());
        QCOMPARE(a.serviceIcons, (QList<int32_t>{1}));
        QCOMPARE(int(platform::pictureKind(a.avatarIcon)), kind);
        QCOMPARE(platform::pictureImage(a.avatarIcon), platform::pictureImage(b.avatarIcon));
        QCOMPARE(platform::pictureImage(a.greyAvatarIcon), platform::pictureImage(b.greyAvatarIcon));
        // The expanded group's row and one for each of the two items.
        QCOMPARE(c.rows().size(), 3);
        QCOMPARE(c.inconsistency(), QString());

        // A thousand items given one image: its pixels, and their grey copy, are held once.
        const int afterTwo = platform::distinctPictureCount();
        // The count is of distinct pictures, not of handles in use, so a thousand more items with
        // the same pixels must leave it where it stood after two.
        for (int i = 0; i < 1000; ++i)
            QVERIFY(c.box.addItem(info, picture));
        QCOMPARE(platform::distinctPictureCount(), afterTwo);
        // Sharing must not keep pixels alive: once the last item using them is gone, the picture
        // and its grey copy are dropped too.
        QVERIFY(c.box.clearItems());
        QCOMPARE(platform::distinctPictureCount(), distinct);
    }

    // A new avatar, from a picture or from file bytes, takes the old one's place (its pictures
    // released, the grey copy made again for an item offline); anything that is not an avatar
    // changes nothing.
    void setItemAvatarBothForms()
    {
        // The live count is taken while the offline item already holds its avatar and grey copy.
        // After each change it must be the same: two new pictures have come and the two old ones
        // were released. A higher count would mean a leak, a lower one that the grey copy was not
        // made again.
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("G"), true);
        const ItemHandle off = c.item(g, QStringLiteral("off"), false);
        const int live = platform::livePictureCount();
        const QImage logo = tvtest::oneColour(QSize(80, 80), QColor(0, 200, 0));

        QVERIFY(c.box.setItemAvatar(off, logo));
        ElementRecord r;
        QVERIFY(readElementRecord(c.state(), off, r));
        QCOMPARE(QSize(r.avatarWidth, r.avatarHeight), QSize(80, 80));
        // Green 200 is 0xC8, so the colour in the middle of the stored picture shows that the new
        // pixels arrived and not just the new size.
        QCOMPARE(platform::pixelColour(platform::pictureImage(r.avatarIcon), 40, 40), 0x00C800);
        QVERIFY(r.greyAvatarIcon != 0);
        QCOMPARE(platform::livePictureCount(), live);

        // The form that takes file bytes, in a size that is neither the old one nor square, so
        // that a stale or swapped width and height would be noticed.
        QVERIFY(c.box.setItemAvatar(off, fixture::bmpFile(20, 30)));
        QVERIFY(readElementRecord(c.state(), off, r));
        QCOMPARE(QSize(r.avatarWidth, r.avatarHeight), QSize(20, 30));
        QCOMPARE(platform::livePictureCount(), live);

        const QString before = c.xml();
        QVERIFY(!c.box.setItemAvatar(off, QImage()));
        QVERIFY(!c.box.setItemAvatar(off, QByteArray("no picture")));
        QVERIFY(!c.box.setItemAvatar(g, logo));                  // a group has no avatar
        QVERIFY(!c.box.setItemAvatar(off + 100, logo));
        QVERIFY(!c.box.setItemAvatar(0, logo));
        // The group is valid here, so the null image alone makes addItem refuse.
        ItemInfo info;
        info.groupHandle = g;
        QVERIFY(!c.box.addItem(info, QImage()));
        QCOMPARE(c.xml(), before);
        QCOMPARE(platform::livePictureCount(), live);
    }

    // Builds the list step by step, so that an item lands in each kind of place: between two
    // groups, in a collapsed group, in the middle with several rows below it, and at the very end.
    // Rows below an insertion must have their stored index moved up by one as well.
    void itemRowsFollowTheirGroup()
    {
        Control c;
        const ItemHandle a = c.box.addGroup(QStringLiteral("A"), true);
        const ItemHandle b = c.box.addGroup(QStringLiteral("B"));         // collapsed
        const ItemHandle a1 = c.item(a, QStringLiteral("a1"));
        // Exactly one row (B) after the expanded group: the item goes between them.
        QCOMPARE(c.rows(), (QList<int32_t>{a, a1, b}));
        QCOMPARE(c.rowIndex(b), 2);

        // B is collapsed, so b1 goes into the document only: its index is -1 and the rows stay as
        // they were.
        const ItemHandle b1 = c.item(b, QStringLiteral("b1"));
        QCOMPARE(c.rowIndex(b1), -1);
        QCOMPARE(c.rows(), (QList<int32_t>{a, a1, b}));

        const ItemHandle d = c.box.addGroup(QStringLiteral("D"), true);
        // a2 belongs after a1 and before B, at row 2. That pushes B from row 2 to 3 and D from 3
        // to 4, and both elements must record it.
        const ItemHandle a2 = c.item(a, QStringLiteral("a2"));
        QCOMPARE(c.rows(), (QList<int32_t>{a, a1, a2, b, d}));
        QCOMPARE(c.rowIndex(b), 3);
        QCOMPARE(c.rowIndex(d), 4);

        // The last rows: appended.
        const ItemHandle d1 = c.item(d, QStringLiteral("d1"));
        const ItemHandle d2 = c.item(d, QStringLiteral("d2"));
        QCOMPARE(c.rows(), (QList<int32_t>{a, a1, a2, b, d, d1, d2}));
        // A new group always goes last, after the items of an expanded group above it.
        const ItemHandle e = c.box.addGroup(QStringLiteral("E"), true);
        QCOMPARE(c.rows().last(), e);
        // Group rows are 24 high and item rows 54, in the row order a, a1, a2, b, d, d1, d2, e.
        QCOMPARE(c.heights(), (QList<int>{24, 54, 54, 24, 24, 54, 54, 24}));
        QCOMPARE(c.inconsistency(), QString());
        Q_UNUSED(b1);
    }

    // Selection and hover are kept as row numbers, so a row inserted at or above them must move
    // them along with their element. Here a1 takes row 1, where B was, and B with both marks goes
    // to row 2.
    void insertingAboveSelectionMovesItDown()
    {
        Control c(1, true);
        const ItemHandle a = c.box.addGroup(QStringLiteral("A"), true);
        const ItemHandle b = c.box.addGroup(QStringLiteral("B"));
        c.select(1);
        c.hover(1);
        c.item(a, QStringLiteral("a1"));
        QCOMPARE(c.state().selectedRow, 2);
        QCOMPARE(c.state().hoverRow, 2);
        QCOMPARE(c.box.getRowHandle(2), b);
        // The new row has the plain medium height of 30. It sits on the row number that was
        // selected a moment ago, but must not be enlarged to 54 for that.
        QCOMPARE(c.heights(), (QList<int>{24, 30, 24}));
    }

    void serviceIconsRoundTrip_data()
    {
        // "given" tells a list that was passed from no list at all; only a passed list writes the
        // icon attribute.
        QTest::addColumn<bool>("given");
        QTest::addColumn<QList<int32_t>>("icons");
        QTest::addColumn<QString>("text");
        QTest::newRow("omitted") << false << QList<int32_t>{} << QString();
        QTest::newRow("1,4,2") << true << QList<int32_t>{1, 4, 2} << QStringLiteral("1,4,2");
        QTest::newRow("7 alone") << true << QList<int32_t>{7} << QStringLiteral("7");
    }
    // Follows the icons from the list through the attribute text and back by both readers,
    // getItemInfo and readElementRecord, keeping the caller's order: 1,4,2 is not sorted.
    void serviceIconsRoundTrip()
    {
        QFETCH(bool, given);
        QFETCH(QList<int32_t>, icons);
        QFETCH(QString, text);
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("G"));
        const ItemHandle h = c.item(g, QStringLiteral("i"), true, {},
                                    given ? std::optional(icons) : std::nullopt);
        const platform::XmlElement e = c.element(h);
        QCOMPARE(e.attributeText(attr::IconCount), QString::number(icons.size()));
        QCOMPARE(e.hasAttribute(attr::Icons), given);
        QCOMPARE(e.attributeText(attr::Icons), text);

        // Starts with a stray 99 so that a reader which appends to the list, or leaves it alone
        // when there are no icons, is caught.
        QList<int32_t> out{99};
        ItemInfo info;
        QVERIFY(c.box.getItemInfo(h, info, &out));
        QCOMPARE(out, icons);
        ElementRecord r;
        QVERIFY(readElementRecord(c.state(), h, r));
        QCOMPARE(r.serviceIcons, icons);
        QCOMPARE(joinServiceIcons(icons), text);
    }

    // Every piece between commas yields a number, so even empty text gives one entry, 0. A reader
    // therefore can't just parse a missing attribute: an item without icons has to read back as an
    // empty list, as the round trip above expects. Text that is not a number becomes 0, and a
    // number too large is held at INT32_MAX.
    void parseServiceIconsPieces()
    {
        QCOMPARE(parseServiceIcons(QString()), QList<int32_t>{0});
        QCOMPARE(parseServiceIcons(QStringLiteral("12")), QList<int32_t>{12});
        QCOMPARE(parseServiceIcons(QStringLiteral("3,,5")), (QList<int32_t>{3, 0, 5}));
        QCOMPARE(parseServiceIcons(QStringLiteral("x,99999999999")), (QList<int32_t>{0, INT32_MAX}));
    }

    // Covers reading and writing through ItemInfo, including what is left alone: the avatar bytes
    // on reading, the whole info when the handle is refused, and the item's group on writing.
    void getAndSetItemInfo()
    {
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("Group"), false, 0x112233);
        const ItemHandle h = c.item(g, QStringLiteral("name"), true, QStringLiteral("n"));

        ItemInfo info;
        // Reading an item does not fill in the avatar bytes; whatever the caller had there stays.
        info.avatarImage = "keep";
        QVERIFY(c.box.getItemInfo(h, info));
        QCOMPARE(info.handle, h);
        QCOMPARE(info.groupHandle, g);
        QCOMPARE(info.name, QStringLiteral("name"));
        QCOMPARE(info.number, QStringLiteral("n"));
        QVERIFY(info.online);
        QCOMPARE(info.avatarImage, QByteArray("keep"));

        ItemInfo untouched;
        untouched.name = QStringLiteral("same");
        QVERIFY(!c.box.getItemInfo(0, untouched));
        QVERIFY(!c.box.getItemInfo(-5, untouched));
        QVERIFY(!c.box.getItemInfo(h + 100, untouched));
        QCOMPARE(untouched.name, QStringLiteral("same"));

        ItemInfo group;
        QVERIFY(c.box.getItemInfo(g, group));
        QCOMPARE(group.name, QStringLiteral("Group"));
        QCOMPARE(group.nameColor, 0x112233);
        // A group belongs to no group, so its own group handle reads as 0.
        QCOMPARE(group.groupHandle, 0);

        // Changing the item of a collapsed group writes the attributes; its group stays.
        info.name = QStringLiteral("renamed");
        info.signature = QStringLiteral("sig");
        info.remark = QStringLiteral("rem");
        info.online = false;
        info.nameColor = 5;
        // A handle that names no group: setItemInfo must ignore it, and the item still reports g
        // afterwards.
        info.groupHandle = 12345;
        c.box.setItemInfo(info);
        ItemInfo back;
        QVERIFY(c.box.getItemInfo(h, back));
        QCOMPARE(back.name, QStringLiteral("renamed"));
        QCOMPARE(back.signature, QStringLiteral("sig"));
        QCOMPARE(back.remark, QStringLiteral("rem"));
        QVERIFY(!back.online);
        QCOMPARE(back.nameColor, 5);
        QCOMPARE(back.groupHandle, g);
        QCOMPARE(c.rowIndex(h), -1);
        // Writing an item also writes its flashing flag, which a newly added item does not have in
        // the document.
        QCOMPARE(c.element(h).attributeText(attr::Flashing), QStringLiteral("0"));

        // On a group's handle the item attributes are written onto the group, which stays a
        // group under its own name: the way to recolour a group's name.
        ItemInfo onGroup;
        onGroup.handle = g;
        onGroup.name = QStringLiteral("item name");
        onGroup.nameColor = 0x0000FF;
        c.box.setItemInfo(onGroup);
        QCOMPARE(c.element(g).attributeText(attr::Kind), attr::KindGroup);
        // The item name goes into an attribute of its own beside the group name, so getGroupName
        // still finds "Group" while the colour, shared by both kinds, does change.
        QCOMPARE(c.element(g).attributeText(attr::Name), QStringLiteral("item name"));
        QCOMPARE(c.box.getGroupName(g), QStringLiteral("Group"));
        QVERIFY(c.box.getItemInfo(g, group));
        QCOMPARE(group.nameColor, 0x0000FF);
        QCOMPARE(c.inconsistency(), QString());
    }

    void setItemInfoRepaintsAndGreysOffline()
    {
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("G"), true);
        const ItemHandle h = c.item(g, QStringLiteral("online"));
        // Rows are painted only once the window is on screen, so without this wait the painted
        // counts below could stay still for the wrong reason.
        QVERIFY(QTest::qWaitForWindowExposed(c.host.get()));
        QCOMPARE(c.element(h).attributeText(attr::GreyAvatar), QStringLiteral("0"));

        // Turned offline here, the item gets the greyscale avatar it is now drawn with.
        ItemInfo info;
        QVERIFY(c.box.getItemInfo(h, info));
        info.online = false;
        int painted = c.list().paintedRowCount();
        c.box.setItemInfo(info);
        QVERIFY(c.element(h).attributeText(attr::GreyAvatar).toInt() != 0);
        // No events are processed between the call and this check, so the repaint has to happen
        // before setItemInfo returns.
        QVERIFY(c.list().paintedRowCount() > painted);

        // The group row is repainted too when a group is recoloured.
        ItemInfo onGroup;
        onGroup.handle = g;
        onGroup.nameColor = 0x0000FF;
        painted = c.list().paintedRowCount();
        c.box.setItemInfo(onGroup);
        QVERIFY(c.list().paintedRowCount() > painted);
    }

    void selectedItemInfo()
    {
        Control c;
        const ItemHandle g = c.box.addGroup(QStringLiteral("G"), true);
        const ItemHandle h = c.item(g, QStringLiteral("picked"));
        ItemInfo info;
        QVERIFY(!c.box.getSelectedItemInfo(info));
        // Sets the row directly in the state, without a click, since only the step from row number
        // to item is tested here.
        c.state().selectedRow = 1;
        QList<int32_t> icons{3};
        QVERIFY(c.box.getSelectedItemInfo(info, &icons));
        QCOMPARE(info.handle, h);
        // The item was added without icons, so the 3 left in the caller's list must be cleared.
        QVERIFY(icons.isEmpty());
        c.state().selectedRow = 9;                      // a row that does not exist
        QVERIFY(!c.box.getSelectedItemInfo(info));
        // A box fresh from its constructor must answer the query with false, as if nothing were
        // selected.
        GroupListBox never;
        QVERIFY(!never.getSelectedItemInfo(info));
    }

    // Searches go through the document from top to bottom and return the first exact match, or 0.
    // The names and numbers repeat on purpose, so that each result shows which candidate wins.
    void findOperations()
    {
        Control c;
        const ItemHandle g1 = c.box.addGroup(QStringLiteral("Same"));
        const ItemHandle g2 = c.box.addGroup(QStringLiteral("Same"), true);
        const ItemHandle named = c.box.addGroup(QStringLiteral("Alice"));
        // x is added before y and has the lower handle, but it sits in the second group. A search
        // for "100" must still give y, so order in the document counts and not order of creation.
        const ItemHandle x = c.item(g2, QStringLiteral("Alice"), true, QStringLiteral("100"));
        const ItemHandle y = c.item(g1, QStringLiteral("Bob"), true, QStringLiteral("100"));
        const ItemHandle z = c.item(g1, QStringLiteral("Carol"), true, QStringLiteral("100"));
        ItemInfo info;
        QVERIFY(c.box.getItemInfo(z, info));
        info.remark = QStringLiteral("key");
        c.box.setItemInfo(info);

        QCOMPARE(c.box.findGroupByName(QStringLiteral("Same")), g1);
        QCOMPARE(c.box.findGroupByName(QStringLiteral("same")), 0);
        QCOMPARE(c.box.findGroupByName(QStringLiteral("Alice")), named);
        QCOMPARE(c.box.findItemByNumber(QStringLiteral("100")), y);       // earlier group wins
        QCOMPARE(c.box.findItemByName(QStringLiteral("Alice")), x);       // the group is skipped
        QCOMPARE(c.box.findItemByName(QStringLiteral("alice")), 0);
        QCOMPARE(c.box.findItemByRemark(QStringLiteral("key")), z);
        QCOMPARE(c.box.findItemByAttribute(attr::Name, QStringLiteral("Carol")), z);
        // Only items are searched: an attribute that groups alone carry finds nothing, even though
        // two groups have this value.
        QCOMPARE(c.box.findItemByAttribute(attr::GroupName, QStringLiteral("Same")), 0);
        QCOMPARE(c.box.findItemByAttribute(attr::Kind, attr::KindItem), y);
        QCOMPARE(c.box.getGroupName(g2), QStringLiteral("Same"));
        QCOMPARE(c.box.getGroupName(x), QString());
        QCOMPARE(c.box.getGroupName(99), QString());

        GroupListBox never;
        QCOMPARE(never.findItemByName(QStringLiteral("Alice")), 0);
        QCOMPARE(never.findGroupByName(QStringLiteral("Same")), 0);
    }

    // Every attribute addGroup, addItem and setItemInfo write, in the order and spelling callers
    // of saveToFile read: texts that need escaping, UTF-16 that is not valid (a lone surrogate
    // is written as '?'), a value longer than the short-text path, service icons, an offline
    // avatar and an item placed in an expanded group.
    void savedDocumentIsByteForByte()
    {
        // The fixed text below pins attribute names, their order, the escaping and the
        // indentation. Changing the order in which attributes are written breaks this test even
        // when every value is still right.
        Control c;
        const ItemHandle g1 = c.box.addGroup(QStringLiteral("央视 & <卫视>"), true, 0x123456);
        const ItemHandle a = c.item(g1, QStringLiteral("CCTV-1 \"综合\""), true, QStringLiteral("cctv1"),
                                    QList<int32_t>{3, -1, 70000});
        const ItemHandle g2 = c.box.addGroup(QStringLiteral("地方"));
        grouplist::ItemInfo info;
        info.groupHandle = g2;
        info.avatarImage = fixture::bmpFile();
        // The first two code units form a valid pair and come out as one moon character; the third
        // is half a pair with no partner and becomes '?'.
        info.name = QStringLiteral("月亮") + QChar(0xD83C) + QChar(0xDF19) + QChar(0xD800) + u'x';
        info.number = QString(256, QChar(0x9891));
        info.remark = QString(300, QChar(0x957F)) + u'\'';
        info.signature = QStringLiteral("a\tb");
        info.nameColor = 0x00FF00;
        info.online = false;
        QVERIFY(c.box.addItem(info));
        const ItemHandle b = info.handle;
        // Replaces the signature with the tab before saving, so that one never reaches the file.
        // Values changed here keep their attribute's place, while the offset and flashing
        // attributes, new to this item, are added at the end; the first item, never changed, has
        // neither.
        info.signature = QStringLiteral("改过 > 了");
        info.online = true;
        c.box.setItemInfo(info);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xml"));
        c.box.saveToFile(path);
        QFile file(path);
        // Opened right after the call, so saveToFile must have written the file completely by the
        // time it returns.
        QVERIFY(file.open(QIODevice::ReadOnly));

        // Picture handles differ from run to run, so they are read from the live document and put
        // into the expected text.
        const auto number = [&](ItemHandle h, const QString& name) {
            return QString::number(grouplist::readInt(c.element(h), name));
        };
        // Quotes, ampersands and opening angle brackets are escaped, but '>' and the apostrophe
        // are written as they are. Colours appear in decimal: 0x123456 is 1193046 and 0x00FF00 is
        // 65280. The second item has index -1 because its group is collapsed.
        QString expected = QString::fromUtf8(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<QQ列表 hwnd=\"{hwnd}\" hParent=\"{hParent}\">\n"
            "\t<Item{g1} 项目类别=\"分组\" 分组名称=\"央视 &amp; &lt;卫视>\" 项目句柄=\"{g1}\" 名称颜色=\"1193046\" 已扩展=\"1\" 项目索引=\"0\">\n"
            "\t\t<Item{a} 项目句柄=\"{a}\" 项目类别=\"项目\" 分组句柄=\"{g1}\" QQ名称=\"CCTV-1 &quot;综合&quot;\" QQ号码=\"cctv1\" 个性签名=\"\" 名称颜色=\"0\" 业务图标数量=\"3\" 业务图标数组=\"3,-1,70000\" 备注信息=\"\" 头像图标句柄=\"{aAvatar}\" 灰度头像句柄=\"0\" 头像宽度=\"40\" 头像高度=\"40\" 是否在线=\"1\" 项目索引=\"1\" />\n"
            "\t</Item{g1}>\n"
            "\t<Item{g2} 项目类别=\"分组\" 分组名称=\"地方\" 项目句柄=\"{g2}\" 名称颜色=\"0\" 已扩展=\"0\" 项目索引=\"2\">\n"
            "\t\t<Item{b} 项目句柄=\"{b}\" 项目类别=\"项目\" 分组句柄=\"{g2}\" QQ名称=\"月亮🌙?x\" QQ号码=\"{longNumber}\" 个性签名=\"改过 > 了\" 名称颜色=\"65280\" 业务图标数量=\"0\" 备注信息=\"{longRemark}'\" 头像图标句柄=\"{bAvatar}\" 灰度头像句柄=\"{bGrey}\" 头像宽度=\"40\" 头像高度=\"40\" 是否在线=\"1\" 项目索引=\"-1\" 头像偏移=\"0\" 头像闪烁=\"0\" />\n"
            "\t</Item{g2}>\n"
            "</QQ列表>\n");
        const QList<std::pair<QString, QString>> values{
            {"{hwnd}", QString::number(platform::windowHandle(c.box.listWindow()))},
            {"{hParent}", QString::number(platform::windowHandle(c.host.get()))},
            {"{g1}", QString::number(g1)}, {"{a}", QString::number(a)},
            {"{g2}", QString::number(g2)}, {"{b}", QString::number(b)},
            {"{aAvatar}", number(a, attr::Avatar)}, {"{bAvatar}", number(b, attr::Avatar)},
            {"{bGrey}", number(b, attr::GreyAvatar)},
            {"{longNumber}", QString(256, QChar(0x9891))}, {"{longRemark}", QString(300, QChar(0x957F))}};
        // Replaces every occurrence, as a handle appears in tags and attributes alike. The braces
        // are part of each key, so {a} does not touch {aAvatar}.
        for (const auto& [key, value] : values)
            expected.replace(key, value);
        QCOMPARE(QString::fromUtf8(file.readAll()), expected);
    }
};

// Supplies main() with the application object, which has to exist before a Control can create its
// windows.
QTEST_MAIN(TestItems)
#include "test_items.moc"
