// A gallery of the group list control: the same friends list in large, medium and small rows
// side by side, with an offline item, a flashing avatar, service icons with a hot icon and
// custom colours. Every hook the controls call is printed to standard output.
//
//   grouplist-gallery [--screenshot FILE]
#include "GalleryPictures.h"

#include <grouplist/GroupListBox.h>
#include <platform/pictures/Colour.h>
#include <platform/windows/WindowProc.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using grouplist::GroupListBox;
using grouplist::ItemHandle;
using platform::rgb;

// One sample friend. The icons are service icon numbers, 1 to 3 in the samples, where each Column
// registers three pictures. Entries that leave out the last field get a nameColor of 0.
struct Person {
    QString name;
    QString number;
    QString signature;
    QColor avatar;
    bool online = true;
    QList<int32_t> icons;
    grouplist::Colour nameColor = 0;
};

struct Group {
    QString name;
    bool expanded;
    std::vector<Person> people;
};

// Built on the first call and then shared by all three columns. GalleryWindow finds people by
// number (10001 to 10004 and 20001), so those numbers must stay unique and present when the
// samples change.
const std::vector<Group>& sampleGroups()
{
    static const std::vector<Group> groups = {
        {QStringLiteral("我的好友"), true,
         {{QStringLiteral("张三"), "10001", QStringLiteral("今天也要好好学习"), QColor(52, 152, 219), true, {1, 2, 3}, rgb(200, 30, 30)},
          {QStringLiteral("李四"), "10002", QStringLiteral("出差中，有事留言"), QColor(46, 204, 113), true, {2}},
          {QStringLiteral("王五"), "10003", QStringLiteral("新消息！"), QColor(230, 126, 34), true, {}},
          {QStringLiteral("赵六"), "10004", QStringLiteral("离线了"), QColor(155, 89, 182), false, {1}}}},
        {QStringLiteral("同事"), true,
         {{QStringLiteral("孙七"), "20001", QStringLiteral("周报写完了吗"), QColor(231, 76, 60), true, {3, 1}},
          {QStringLiteral("周八"), "20002", QString(), QColor(26, 188, 156), true, {}}}},
        {QStringLiteral("陌生人"), false,
         {{QStringLiteral("吴九"), "30001", QStringLiteral("你好"), QColor(127, 140, 141), false, {}}}},
    };
    return groups;
}

// One control in its own host, filled with the sample people.
class Column {
public:
    // The order matters: the control is created in its host before anything is added to it, and a
    // group is added before its people because each item carries the handle addGroup returned.
    Column(const QString& tag, QWidget* host, int sizeMode, bool enlarge, grouplist::Colour back)
        : tag_(tag)
    {
        box_.create(host, 1, sizeMode, enlarge, back);
        box_.addServiceIcon(gallery::serviceIconBmp(gallery::IconShape::Disc, QColor(39, 174, 96)));
        box_.addServiceIcon(gallery::serviceIconBmp(gallery::IconShape::Square, QColor(241, 196, 15)));
        box_.addServiceIcon(gallery::serviceIconBmp(gallery::IconShape::Diamond, QColor(41, 128, 185)));
        box_.setHooks(printingHooks());
        for (const Group& g : sampleGroups()) {
            const ItemHandle group = box_.addGroup(g.name, g.expanded);
            for (const Person& person : g.people) {
                grouplist::ItemInfo info;
                info.groupHandle = group;
                info.avatarImage = gallery::avatarBmp(person.name, person.avatar);
                info.name = person.name;
                info.number = person.number;
                info.signature = person.signature;
                info.online = person.online;
                info.nameColor = person.nameColor;
                // A person without icons is added with no list at all instead of an empty one.
                box_.addItem(info, person.icons.isEmpty() ? std::nullopt : std::optional(person.icons));
            }
        }
    }

    GroupListBox& box() { return box_; }
    ItemHandle item(const QString& number) const { return box_.findItemByNumber(number); }
    // Scans the rows from the top for the handle. The result is -1 when no row shows it, as for
    // 30001, whose group starts collapsed, so a caller must know that the item is visible.
    int rowOf(ItemHandle h) const
    {
        for (int r = 0; r < box_.listWindow()->count(); ++r)
            if (box_.getRowHandle(r) == h)
                return r;
        return -1;
    }

private:
    grouplist::Hooks printingHooks() const
    {
        // Makes one printer per hook. Each holds its own copy of the tag and a pointer to a string
        // literal, so it does not depend on the Column staying where it is. Arguments 1, 2 and 3
        // to rowEnter in the large column print "[large] rowEnter 1 2 3".
        auto print = [tag = tag_](const char* hook) {
            return [tag, hook](int32_t a, int32_t b, int32_t c) {
                std::printf("[%s] %s %d %d %d\n", qPrintable(tag), hook, a, b, c);
                // Flushed per line, so that the hooks show up at once even when the output goes to
                // a pipe or a file.
                std::fflush(stdout);
            };
        };
        grouplist::Hooks h;
        h.itemClick = print("itemClick");
        h.itemDoubleClick = print("itemDoubleClick");
        h.itemRightClick = print("itemRightClick");
        h.rowEnter = print("rowEnter");
        h.rowLeave = print("rowLeave");
        h.groupClick = print("groupClick");
        h.groupDoubleClick = print("groupDoubleClick");
        h.groupRightClick = print("groupRightClick");
        h.serviceIconClick = print("serviceIconClick");
        return h;
    }

    QString tag_;
    GroupListBox box_;
};

// Lays out three columns over a row of two buttons. The constructor sets colours, flashing and
// selection; the buttons then change the same person in all three lists, so the row sizes can be
// compared in the same state.
class GalleryWindow : public QWidget {
public:
    GalleryWindow()
    {
        setWindowTitle(QStringLiteral("GroupListBox gallery"));
        auto* columns = new QHBoxLayout;
        large_ = addColumn(columns, QStringLiteral("large"), QStringLiteral("大行 (54)"), 0, false, 0x00FFFFFF);
        medium_ = addColumn(columns, QStringLiteral("medium"), QStringLiteral("中行 (30)，选中放大"), 1, true, 0x00FFFFFF);
        small_ = addColumn(columns, QStringLiteral("small"), QStringLiteral("小行 (20)，自定义颜色"), 2, true,
                           rgb(250, 248, 240));

        // Custom colours: square group rows in a soft grey, green hover and selection for items.
        medium_->box().setGroupColors({.frame = rgb(225, 228, 232), .fill = rgb(240, 242, 245)});
        // Fields not named keep the defaults of the colour struct. Designated initialisers must
        // follow the order in which the struct declares its fields.
        small_->box().setGroupColors({.squareStyle = 1, .fill = rgb(236, 232, 220), .hoverFill = rgb(226, 220, 200)});
        small_->box().setItemColors({.squareStyle = 1,
                                     .frame = rgb(250, 248, 240),
                                     .fill = rgb(250, 248, 240),
                                     .hoverFrame = rgb(120, 190, 120),
                                     .hoverFill = rgb(220, 245, 220),
                                     .selectedFrame = rgb(60, 150, 60),
                                     .selectedFill = rgb(190, 235, 190)});
        large_->box().setHotIconColors(rgb(255, 236, 200), rgb(230, 140, 40));

        for (Column* c : {large_.get(), medium_.get(), small_.get()})
            c->box().startFlashing(c->item("10003"));
        // Each list has its own selection, so the small one can select a person of the second
        // group while the other two select one of the first.
        medium_->box().selectItem(medium_->item("10002"));
        small_->box().selectItem(small_->item("20001"));
        large_->box().selectItem(large_->item("10002"));

        auto* online = new QPushButton(QStringLiteral("赵六 上线/下线"));
        // Passing this as the context ends the connection when the window is destroyed, so the
        // lambda cannot run on a dead window.
        connect(online, &QPushButton::clicked, this, [this] { toggleOnline(); });
        auto* flash = new QPushButton(QStringLiteral("王五 闪烁/停止"));
        connect(flash, &QPushButton::clicked, this, [this] { toggleFlashing(); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(online);
        buttons->addWidget(flash);
        buttons->addStretch();

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(columns);
        layout->addLayout(buttons);
    }

    // The keyboard starts in the medium list: its selected row shows the focus frame, and the
    // arrow keys, Enter, Space and typed letters work there at once.
    void focusMediumList() { medium_->box().hostWindow()->setFocus(Qt::OtherFocusReason); }

    // Puts the mouse over the second service icon of the first item of the large list, as
    // a user pointing at it would, so the hover row and the hot icon show without a user.
    void pointAtServiceIcon()
    {
        platform::ListBox* list = large_->box().listWindow();
        // This relies on 10001 sitting in a group that starts expanded; in a collapsed group rowOf
        // would give -1 and there would be no row to point at.
        const QRect row = list->itemRect(large_->rowOf(large_->item("10001")));
        // The point lies 76 pixels right of the row's left edge and 11 above the end of its
        // height: in a row 54 high, 43 below the top. These numbers follow the layout of the large
        // row and must change with it.
        const QPoint at(row.x() + 50 + 18 + 8, row.y() + row.height() - 19 + 8);
        // The first move makes the row the hover row, the next one inside it finds the icon.
        for (const QPoint p : {at - QPoint(1, 0), at})
            platform::sendMessage(list, platform::msg::MouseMove, 0, platform::makeLParam(p.x(), p.y()));
    }

private:
    // Puts a title over a host of fixed size and fills the host with a control. The host has no
    // parent yet; it becomes a child of the window when the constructor adds the columns to the
    // window's layout.
    std::unique_ptr<Column> addColumn(QHBoxLayout* columns, const QString& tag, const QString& title,
                                      int sizeMode, bool enlarge, grouplist::Colour back)
    {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(title));
        auto* host = new QWidget;
        host->setFixedSize(220, 420);
        column->addWidget(host);
        columns->addLayout(column);
        return std::make_unique<Column>(tag, host, sizeMode, enlarge, back);
    }

    // Asks each list for its own state instead of keeping a flag here. 10004 starts offline, so
    // the first click brings him online in all three lists and the second takes him offline again.
    void toggleOnline()
    {
        for (Column* c : {large_.get(), medium_.get(), small_.get()}) {
            grouplist::ItemInfo info;
            const ItemHandle h = c->item("10004");
            if (c->box().getItemInfo(h, info) && info.online)
                c->box().setItemOffline(h);
            else
                c->box().setItemOnline(h, 150);
        }
    }

    // One flag drives all three lists, so they start and stop together. It begins as true because
    // the constructor has already started the flashing; the first click therefore stops it.
    void toggleFlashing()
    {
        flashing_ = !flashing_;
        for (Column* c : {large_.get(), medium_.get(), small_.get()}) {
            if (flashing_)
                c->box().startFlashing(c->item("10003"));
            else
                c->box().stopFlashing(c->item("10003"));
        }
    }

    // Members are destroyed before the QWidget base deletes its child widgets, so each control
    // goes before the host it was created in.
    std::unique_ptr<Column> large_, medium_, small_;
    bool flashing_ = true;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The group list control in its three row sizes."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window as a PNG after a second and exit."),
                                        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    // parse() only reports what it finds, unlike process(), which would exit by itself. That is
    // why errors, help and stray arguments are handled here: 2 for a bad command line, 0 for help.
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "grouplist-gallery: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "grouplist-gallery: unexpected argument %s\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    // Declared after the application, so the window is destroyed first, as Qt requires of widgets.
    GalleryWindow window;
    window.show();
    window.focusMediumList();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Neither timer fires before exec() runs. The mouse moves come at 700 ms and the picture
        // at 1000 ms, which leaves 300 ms for the hover row and hot icon to be painted.
        QTimer::singleShot(700, &window, [&window] { window.pointAtServiceIcon(); });
        // The file name is captured by value because the local variable is gone when the timer
        // fires; the window lives until after exec() returns.
        QTimer::singleShot(1000, &window, [&window, file] {
            // The format is given as PNG, so the extension of the file name does not matter. A
            // failed save turns into exit code 1.
            if (!window.grab().save(file, "PNG")) {
                std::fprintf(stderr, "grouplist-gallery: cannot write %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::exit(0);
        });
    }
    return app.exec();
}
