// The list control's item document on hostile names and values: a program of operations read
// from the fuzzer's bytes adds, changes, finds, removes, sorts, expands and paints groups and
// items whose texts are anything at all. After every step the document, the rows and a plain
// model of what was asked for must agree, and a saved document must read back the same.
#include "FuzzInput.h"

#include "grouplist/Flashing.h"
#include "grouplist/GroupListBox.h"
#include "platform/pictures/BitmapFile.h"
#include "platform/pictures/Pictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using grouplist::GroupListBox;
using grouplist::ItemHandle;
using grouplist::ItemInfo;

namespace {

// What the document can hold of a text: XML attributes are UTF-8 and end at a zero.
QString kept(const QString& text)
{
    // Going through UTF-8 and back changes a lone surrogate the way storing it as UTF-8 does. The
    // cut comes afterwards: "ab", a zero and "cd" are kept as "ab", and a text that starts with a
    // zero is kept as empty.
    const QString s = QString::fromUtf8(text.toUtf8());
    const qsizetype zero = s.indexOf(QChar(0));
    return zero < 0 ? s : s.left(zero);
}

// What one item should hold. The texts have already been through kept(), so they can be compared
// directly with what the control returns. The group is a handle and not a pointer, because the
// vector of groups moves its elements as it grows and shrinks.
struct ModelItem {
    ItemHandle handle = 0, group = 0;
    QString name, number, signature, remark;
    int32_t nameColor = 0;
    bool online = false;
    QList<int32_t> icons;
};

// What one group should hold; items lists its handles in document order, whether the group is
// expanded or not.
struct ModelGroup {
    ItemHandle handle = 0;
    QString name;
    bool expanded = false;
    std::vector<ItemHandle> items;
};

// The plain model the control is measured against. Each handle in a group's items has an entry in
// the map, and each map entry names the group that lists it. The erase methods rely on this, so
// both sides must change together.
struct Model {
    std::vector<ModelGroup> groups;
    std::map<ItemHandle, ModelItem> items;

    // The pointer goes into the vector, so it is good only until a group is added or removed.
    // Handles of items and unknown handles give null, which callers use as the test for "is a
    // group".
    ModelGroup* group(ItemHandle h)
    {
        for (ModelGroup& g : groups)
            if (g.handle == h)
                return &g;
        return nullptr;
    }
    // An unknown handle, or that of a group, changes nothing. The group's list is cleaned first
    // because the map entry that names the group is needed for it. The find must succeed, since
    // erasing at end() is undefined.
    void eraseItem(ItemHandle h)
    {
        auto it = items.find(h);
        if (it == items.end())
            return;
        std::vector<ItemHandle>& list = group(it->second.group)->items;
        list.erase(std::find(list.begin(), list.end(), h));
        items.erase(it);
    }
    // Empties the group but keeps it. The map entries go first, because g.items is the only record
    // here of which ones they are.
    void eraseGroupItems(ModelGroup& g)
    {
        for (ItemHandle h : g.items)
            items.erase(h);
        g.items.clear();
    }
    // The rows the list must show, top to bottom.
    std::vector<ItemHandle> rows() const
    {
        // For example, an expanded group 1 with items 2 and 3, followed by a collapsed group 4
        // with item 5, gives the rows 1, 2, 3, 4.
        std::vector<ItemHandle> out;
        for (const ModelGroup& g : groups) {
            out.push_back(g.handle);
            if (g.expanded)
                out.insert(out.end(), g.items.begin(), g.items.end());
        }
        return out;
    }
};

// A valid BMP for avatars and the service icon, encoded once per process so that runs do not spend
// time on it.
QByteArray avatarBytes()
{
    static const QByteArray bytes = [] {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(qRgb(200, 40, 10));
        return platform::encodeBmp24(image);
    }();
    return bytes;
}

// Runs one program of operations. Each operation is done to the real control and to the model,
// with the return value checked where the model can predict it; verify() then compares the two in
// full.
class Session {
public:
    explicit Session(fuzz::Input& in) : in_(in)
    {
        host_ = std::make_unique<QWidget>();
        host_->resize(180, 300);
        // The remainder picks one of the three row size modes, 0 to 2.
        fuzz::check(list_.create(host_.get(), {}, int(in_.ConsumeIntegral<uint8_t>() % 3)), "the control is created");
        fuzz::check(list_.addServiceIcon(avatarBytes()) > 0, "a service icon is added");
    }
    // Members are destroyed in reverse order, so without this reset list_ would go before host_.
    // Resetting here makes the window go first, while list_ still exists.
    ~Session()
    {
        host_.reset();   // the control's record goes with its list window
    }

    // Does at most 64 operations and stops early when the bytes run out. Checking after every step
    // ties a failure to the operation that caused it. The last save covers the final state, and an
    // empty document when no step ran.
    void run()
    {
        for (int step = 0; step < 64 && in_.remaining_bytes() > 0; ++step) {
            apply(in_.ConsumeIntegral<uint8_t>() % 16);
            verify();
        }
        save(false);
    }

private:
    // A handle that is probably a group, an item, or anything at all.
    ItemHandle pickHandle()
    {
        // The remainder by 4 chooses the kind. With nothing of that kind yet, the choice falls
        // through: a value of 4 asks for a group, but with no groups it ends at the last line and
        // takes any 32-bit number.
        const uint8_t how = in_.ConsumeIntegral<uint8_t>();
        if (how % 4 == 0 && !model_.groups.empty())
            return model_.groups[in_.ConsumeIntegral<uint8_t>() % model_.groups.size()].handle;
        if (how % 4 == 1 && !model_.items.empty()) {
            auto it = model_.items.begin();
            // The remainder keeps the step below the map's size, so the iterator never reaches
            // end(). The caller's check for an empty map also prevents a division by zero.
            std::advance(it, in_.ConsumeIntegral<uint8_t>() % model_.items.size());
            return it->first;
        }
        // Values from -128 to 127, so zero and negative handles come up often.
        if (how % 4 == 2)
            return ItemHandle(int8_t(in_.ConsumeIntegral<uint8_t>()));
        return ItemHandle(in_.ConsumeIntegral<uint32_t>());
    }

    // About half the time this is a name or number already in the model. Random text would hardly
    // ever match, and the lookups would then be tested only on misses.
    QString someValue()
    {
        if (in_.ConsumeBool() && !model_.items.empty()) {
            auto it = model_.items.begin();
            std::advance(it, in_.ConsumeIntegral<uint8_t>() % model_.items.size());
            return in_.ConsumeBool() ? it->second.name : it->second.number;
        }
        return fuzz::text(in_);
    }

    // The caller passes 0 to 15. Five of the sixteen values add a group or an item, so that the
    // document tends to have something for the others to work on; 15 saves to a file.
    void apply(uint8_t op)
    {
        switch (op) {
        case 0:
        case 1: addGroup(); break;
        case 2:
        case 3:
        case 4: addItem(); break;
        case 5: setItemInfo(); break;
        case 6: {
            const ItemHandle h = pickHandle();
            // Asked before the call and applied to the model after it, so the expected answer
            // comes from the state the control also started from.
            const bool isItem = model_.items.count(h) != 0;
            fuzz::check(list_.removeItem(h) == isItem, "removeItem removes items only");
            model_.eraseItem(h);
            break;
        }
        case 7: {
            const ItemHandle h = pickHandle();
            // This may be null. The control is called all the same, so that its refusal of items
            // and unknown handles is tested too.
            ModelGroup* g = model_.group(h);
            const bool expand = in_.ConsumeBool();
            const bool done = expand ? list_.expandGroup(h) : list_.collapseGroup(h);
            fuzz::check(done == (g != nullptr), "expanding and collapsing take groups only");
            if (g)
                g->expanded = expand;
            break;
        }
        case 8: {
            const bool expand = in_.ConsumeBool();
            if (expand)
                list_.expandAllGroups();
            else
                list_.collapseAllGroups();
            for (ModelGroup& g : model_.groups)
                g.expanded = expand;
            break;
        }
        case 9: clearOrRemove(); break;
        case 10: {
            // Online items come first and both parts keep their order: A offline, B online, C
            // offline, D online becomes B, D, A, C. The partition must be stable, since verify()
            // compares the order exactly.
            list_.sortAllGroups();
            for (ModelGroup& g : model_.groups)
                std::stable_partition(g.items.begin(), g.items.end(),
                                      [this](ItemHandle h) { return model_.items[h].online; });
            break;
        }
        case 11: find(); break;
        case 12: status(); break;
        case 13: {
            // Any handle may be passed, so nothing is assumed about which row ends up selected. If
            // a selection can be read, it must belong to something in the model.
            list_.selectItem(pickHandle());
            ItemInfo info;
            if (list_.getSelectedItemInfo(info))
                fuzz::check(model_.items.count(info.handle) != 0 || model_.group(info.handle),
                            "the selected row shows a group or an item");
            break;
        }
        case 14: paint(); break;
        default: save(true); break;
        }
    }

    void addGroup()
    {
        const QString name = fuzz::text(in_);
        std::optional<bool> expanded;
        if (in_.ConsumeBool())
            expanded = in_.ConsumeBool();
        std::optional<int32_t> colour;
        if (in_.ConsumeBool())
            colour = int32_t(in_.ConsumeIntegral<uint32_t>());
        // The handle is compared with the model before the group is stored, so it must differ from
        // those of all present groups and items.
        const ItemHandle h = list_.addGroup(name, expanded, colour);
        fuzz::check(h > 0 && model_.items.count(h) == 0 && !model_.group(h), "a group gets a new handle");
        // An expanded state that was not given counts as collapsed. The colour is passed to the
        // control but not modelled, so no check depends on it.
        model_.groups.push_back({h, kept(name), expanded.value_or(false), {}});
    }

    // The fields an owner gives an item.
    void readOwnerFields(ItemInfo& info)
    {
        // The order of these reads decides which bytes become which field; changing it changes
        // what a saved input does.
        info.name = fuzz::text(in_);
        info.number = fuzz::text(in_);
        info.signature = fuzz::text(in_);
        info.remark = fuzz::text(in_);
        info.nameColor = int32_t(in_.ConsumeIntegral<uint32_t>());
        info.online = in_.ConsumeBool();
    }

    void addItem()
    {
        ItemInfo info;
        info.groupHandle = pickHandle();
        readOwnerFields(info);
        // One avatar byte in eight gives arbitrary bytes instead of the valid picture. Those may
        // or may not decode, so whether the item is accepted is predicted only for the good
        // avatar.
        const bool goodAvatar = in_.ConsumeIntegral<uint8_t>() % 8 != 0;
        info.avatarImage = goodAvatar ? avatarBytes() : fuzz::bytes(in_, 64);
        std::optional<QList<int32_t>> icons;
        if (in_.ConsumeBool()) {
            icons.emplace();
            for (int n = in_.ConsumeIntegral<uint8_t>() % 5; n > 0; --n)
                icons->append(int32_t(int8_t(in_.ConsumeIntegral<uint8_t>())));
        }
        // A marker no accepted item can get, as new handles must be above zero. If it is still
        // there after a refusal, the control left the field alone.
        info.handle = -7;
        const bool added = list_.addItem(info, icons);
        ModelGroup* g = model_.group(info.groupHandle);
        if (goodAvatar)
            fuzz::check(added == (g != nullptr), "an item joins a group that exists");
        if (!added) {
            fuzz::check(info.handle == -7, "a refused item gets no handle");
            return;
        }
        // This also covers arbitrary avatar bytes: whatever the picture, an item can be accepted
        // only into a group the model knows.
        fuzz::check(g && info.handle > 0 && model_.items.count(info.handle) == 0 && !model_.group(info.handle),
                    "an item gets a new handle");
        ModelItem item{info.handle, g->handle, kept(info.name), kept(info.number), kept(info.signature),
                       kept(info.remark), info.nameColor, info.online, icons.value_or(QList<int32_t>{})};
        model_.items[item.handle] = item;
        // A new item goes to the end of its group whatever its online state; only the sort
        // operation moves online items forward.
        g->items.push_back(item.handle);
    }

    void setItemInfo()
    {
        ItemInfo info;
        info.handle = pickHandle();
        info.groupHandle = pickHandle();   // not the item's to change
        readOwnerFields(info);
        // The handle may be that of a group or of nothing. The model then stays as it was, so
        // verify() catches a change made by mistake. For a real item the model also keeps the old
        // group, although info names another handle.
        list_.setItemInfo(info);
        auto it = model_.items.find(info.handle);
        if (it == model_.items.end())
            return;
        ModelItem& m = it->second;
        m.name = kept(info.name);
        m.number = kept(info.number);
        m.signature = kept(info.signature);
        m.remark = kept(info.remark);
        m.nameColor = info.nameColor;
        m.online = info.online;
    }

    // Covers four cases: remove or only empty, for one handle or for all groups. With no handle
    // the call must succeed even when there are no groups.
    void clearOrRemove()
    {
        const bool remove = in_.ConsumeBool();
        std::optional<ItemHandle> which;
        if (in_.ConsumeBool())
            which = pickHandle();
        const bool done = remove ? list_.removeGroups(which) : list_.clearItems(which);
        if (!which) {
            fuzz::check(done, "emptying every group succeeds");
            for (ModelGroup& g : model_.groups)
                model_.eraseGroupItems(g);
            if (remove)
                model_.groups.clear();
            return;
        }
        // Removing must succeed exactly for groups. Emptying is checked for groups and for unknown
        // handles; for the handle of an item the result is left open, but verify() still expects
        // the document to be unchanged.
        ModelGroup* g = model_.group(*which);
        if (remove) {
            fuzz::check(done == (g != nullptr), "removeGroups takes a group");
            if (g) {
                model_.eraseGroupItems(*g);
                // The pointer's distance from the start of the vector is the group's index, 2 for
                // the third group. The items are erased first because g no longer refers to this
                // group afterwards.
                model_.groups.erase(model_.groups.begin() + (g - model_.groups.data()));
            }
        } else if (g) {
            fuzz::check(done, "a group is emptied");
            model_.eraseGroupItems(*g);
        } else if (!model_.items.count(*which)) {
            fuzz::check(!done, "clearing an unknown handle fails");
        }
    }

    void find()
    {
        // The value is compared as it is, without kept(). A value with a zero in it can therefore
        // match nothing, since stored texts are cut at the zero, and the expected result is 0.
        const QString value = someValue();
        const uint8_t how = in_.ConsumeIntegral<uint8_t>() % 6;
        ItemHandle found = 0;
        switch (how) {
        case 0: found = list_.findItemByName(value); break;
        case 1: found = list_.findItemByNumber(value); break;
        case 2: found = list_.findItemByRemark(value); break;
        case 3: found = list_.findItemByAttribute(QStringLiteral("个性签名"), value); break;
        case 4: {
            const ItemHandle g = list_.findGroupByName(value);
            // Handles are above zero, so 0 means "not found yet" and the first match in document
            // order stays.
            ItemHandle expected = 0;
            for (const ModelGroup& mg : model_.groups)
                if (!expected && mg.name == value)
                    expected = mg.handle;
            fuzz::check(g == expected, "findGroupByName finds the first group of that name");
            return;
        }
        default:
            list_.findItemByAttribute(fuzz::text(in_), value);   // any attribute name at all
            return;
        }
        // The expected item is found by walking all groups in document order, collapsed ones
        // included, so an item without a row must still be found. If two items share a name, the
        // earlier one wins.
        ItemHandle expected = 0;
        for (const ModelGroup& g : model_.groups) {
            for (ItemHandle h : g.items) {
                const ModelItem& m = model_.items[h];
                const QString& v = how == 0 ? m.name : how == 1 ? m.number : how == 2 ? m.remark : m.signature;
                if (!expected && v == value)
                    expected = h;
            }
        }
        fuzz::check(found == expected, "a lookup finds the first item with that value");
    }

    // Changing the online state does not move the item in the model, so the control must not
    // reorder it either. Flashing takes any handle and returns nothing that is checked here.
    void status()
    {
        const ItemHandle h = pickHandle();
        const bool isItem = model_.items.count(h) != 0;
        switch (in_.ConsumeIntegral<uint8_t>() % 4) {
        case 0:
            fuzz::check(list_.setItemOnline(h) == isItem, "setItemOnline takes items");
            if (isItem)
                model_.items[h].online = true;
            break;
        case 1:
            fuzz::check(list_.setItemOffline(h) == isItem, "setItemOffline takes items");
            if (isItem)
                model_.items[h].online = false;
            break;
        case 2: list_.startFlashing(h); break;
        default: list_.stopFlashing(h); break;
        }
        // Advances the flashing by hand, as no event loop runs here to fire a timer. It comes
        // after every case, so a tick also follows changes to items that are already flashing.
        grouplist::flashTick();
    }

    // Checks no pixels; painting only has to finish. At most 12 rows are drawn, one over another
    // on the same canvas, to bound the cost of a step. The last argument takes values from 0 to 3.
    void paint()
    {
        platform::ListBox* window = list_.listWindow();
        QImage canvas(180, 60, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        for (int row = 0; row < std::min(window->count(), 12); ++row)
            grouplist::paintRow(window, row, QRect(0, 0, 180, window->itemHeight(row)), &painter,
                                int(in_.ConsumeIntegral<uint8_t>() % 4));
    }

    // Compares everything: the document's tree, the values read through the control, and the rows.
    // Each count is checked before the loop that uses it as an index, so a difference ends in a
    // message and not in a read past the end of the model.
    void verify()
    {
        const platform::XmlElement root = list_.document()->root();
        fuzz::check(root.childCount() == int(model_.groups.size()), "one element per group");
        for (int g = 0; g < root.childCount(); ++g) {
            const ModelGroup& mg = model_.groups[size_t(g)];
            const platform::XmlElement group = root.child(g);
            fuzz::check(ItemHandle(group.attributeNumber("项目句柄")) == mg.handle, "groups in order");
            fuzz::check(list_.getGroupName(mg.handle) == mg.name, "a group keeps its name");
            fuzz::check(group.childCount() == int(mg.items.size()), "one element per item");
            for (int i = 0; i < group.childCount(); ++i)
                fuzz::check(ItemHandle(group.child(i).attributeNumber("项目句柄")) == mg.items[size_t(i)],
                            "items in order");
        }
        for (const auto& [h, m] : model_.items) {
            ItemInfo info;
            // Starts with a value in it so that getItemInfo has to replace the list. An item
            // without icons must come back empty, not with the 99 left over.
            QList<int32_t> icons{99};
            fuzz::check(list_.getItemInfo(h, info, &icons), "every item can be read");
            fuzz::check(info.handle == h && info.groupHandle == m.group, "an item keeps its handles");
            fuzz::check(info.name == m.name && info.number == m.number && info.signature == m.signature
                            && info.remark == m.remark, "an item keeps its texts");
            fuzz::check(info.nameColor == m.nameColor && info.online == m.online, "an item keeps its state");
            // Element by element: Qt's QList == hands memcmp a null pointer for empty lists.
            fuzz::check(std::equal(icons.begin(), icons.end(), m.icons.begin(), m.icons.end()),
                        "an item keeps its service icons");
        }

        const std::vector<ItemHandle> rows = model_.rows();
        platform::ListBox* window = list_.listWindow();
        fuzz::check(window->count() == int(rows.size()), "one row per group and shown item");
        for (int r = 0; r < int(rows.size()); ++r) {
            fuzz::check(window->itemData(r) == rows[size_t(r)], "rows in order");
            // Elements are looked up by a name made from the handle: handle 7 is "Item7".
            const platform::XmlElement e = list_.document()->element(QStringLiteral("Item%1").arg(rows[size_t(r)]));
            // The stored index must follow every change above it. With the rows 1, 2, 3, 4, the
            // element of handle 4 holds 3; once group 1 collapses it must hold 1.
            fuzz::check(int(e.attributeNumber("项目索引")) == r, "an element knows its row");
        }
        for (const ModelGroup& g : model_.groups) {
            if (g.expanded)
                continue;
            // Items of a collapsed group must hold -1, so that no old row number survives the
            // collapse.
            for (ItemHandle h : g.items) {
                const platform::XmlElement e = list_.document()->element(QStringLiteral("Item%1").arg(h));
                fuzz::check(int(e.attributeNumber("项目索引")) == -1, "a hidden item has no row");
            }
        }
    }

    // The document as text and as a file reads back with every group and item as it was.
    void save(bool toFile)
    {
        // The text is parsed by pugixml directly and not by the control's own reader, so an error
        // made alike in writing and reading cannot hide itself.
        const QByteArray text = list_.document()->toString().toUtf8();
        pugi::xml_document parsed;
        fuzz::check(bool(parsed.load_buffer(text.constData(), size_t(text.size()))), "the document text parses");
        compare(parsed);
        if (!toFile)
            return;

        // Memory-backed where there is such a folder: saving syncs the file to its disk.
        const QString folder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = folder + QStringLiteral("/fuzz_item_document.xml");
        list_.saveToFile(path);
        pugi::xml_document file;
        fuzz::check(bool(file.load_file(path.toLocal8Bit().constData())), "the saved file parses");
        compare(file);
    }

    // Walks the parsed tree and the model side by side. The check at the top of each loop catches
    // extra nodes before they are used as an index, and the one after it catches missing nodes:
    // with two groups in the model and one in the file, g ends at 1 and the last check fails.
    void compare(const pugi::xml_document& parsed)
    {
        const pugi::xml_node root = parsed.document_element();
        fuzz::check(QString::fromUtf8(root.name()) == QStringLiteral("QQ列表"), "the root keeps its name");
        size_t g = 0;
        for (pugi::xml_node group = root.first_child(); group; group = group.next_sibling(), ++g) {
            fuzz::check(g < model_.groups.size(), "no extra group is saved");
            const ModelGroup& mg = model_.groups[g];
            fuzz::check(QString::fromUtf8(group.attribute("分组名称").value()) == mg.name, "a saved group keeps its name");
            size_t i = 0;
            for (pugi::xml_node item = group.first_child(); item; item = item.next_sibling(), ++i) {
                fuzz::check(i < mg.items.size(), "no extra item is saved");
                const ModelItem& m = model_.items[mg.items[i]];
                // pugixml gives an empty string for an attribute that is absent, so an empty text
                // passes whether it was written or left out.
                fuzz::check(QString::fromUtf8(item.attribute("QQ名称").value()) == m.name
                                && QString::fromUtf8(item.attribute("QQ号码").value()) == m.number
                                && QString::fromUtf8(item.attribute("个性签名").value()) == m.signature
                                && QString::fromUtf8(item.attribute("备注信息").value()) == m.remark,
                            "a saved item keeps its texts");
            }
            fuzz::check(i == mg.items.size(), "every item is saved");
        }
        fuzz::check(g == model_.groups.size(), "every group is saved");
    }

    fuzz::Input& in_;
    std::unique_ptr<QWidget> host_;
    GroupListBox list_;
    Model model_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Must come before the session, whose constructor makes a QWidget.
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    // Counted per run, so pictures that live longer than a session do not matter. The block below
    // destroys the session, its window and its control before the second count; without it they
    // would still hold their pictures.
    const int picturesBefore = platform::livePictureCount();
    {
        Session session(in);
        session.run();
    }
    fuzz::check(platform::livePictureCount() == picturesBefore, "every picture is released with its control");
    return 0;
}
