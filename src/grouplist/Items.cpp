// Adding groups and items, reading and changing one item, and the lookups by name and key.
#include "grouplist/GroupListBox.h"

#include "grouplist/ElementRecord.h"
#include "grouplist/GroupRows.h"
#include "grouplist/Logging.h"
#include "grouplist/WindowProcs.h"

#include <QImage>

namespace grouplist {

namespace {

// The first item, walking groups and then their items in document order, whose attribute
// reads exactly value; groups themselves are never candidates.
ItemHandle findItemWhere(const ControlState* s, const char* utf8Attribute, const QString& value)
{
    if (!s || !s->document)
        return 0;
    const platform::XmlElement root = s->document->root();
    const int groups = root.childCount();
    for (int g = 0; g < groups; ++g) {
        const platform::XmlElement group = root.child(g);
        const int items = group.childCount();
        for (int i = 0; i < items; ++i) {
            const platform::XmlElement item = group.child(i);
            if (item.attributeText(utf8Attribute) == value)
                return readInt(item, attr8::Handle);
        }
    }
    return 0;
}

// Gives a new item of an expanded group its row: directly after the group's last item row.
void placeItemRow(ControlState& s, const platform::XmlElement& group, platform::XmlElement& item,
                  ItemHandle h)
{
    platform::ListBox* list = s.listWindow;
    const int g = readInt(group, attr8::RowIndex);
    const int n = list->count();
    int row = -1;
    bool inserted = false;
    if (g == n - 1) {
        row = list->addRow();
    } else {
        const int p = g + group.childCount();       // the new item is already a child
        if (p >= n) {
            row = list->addRow();
        } else {
            row = list->insertRow(p);
            inserted = true;
        }
    }
    list->setItemHeight(row, s.itemRowHeight);
    list->setItemData(row, h);
    item.setAttribute(attr8::RowIndex, row);
    if (inserted) {
        reindexRows(s, row);
        followTrackedRows(s);
    }
}

// A picture the owner has in hand becomes an avatar as it is. One with clear parts is an icon, one
// without a bitmap, as an icon file and a bitmap file would have given it.
platform::PictureHandle avatarPicture(const QImage& image, int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (image.isNull())
        return 0;
    const platform::PictureHandle picture = platform::createPicture(
        image, image.hasAlphaChannel() ? platform::PictureKind::Icon : platform::PictureKind::Bitmap);
    if (picture != 0) {
        *width = image.width();
        *height = image.height();
    }
    return picture;
}

// Adds an item to a group of the control, its avatar made by makeAvatar(&width, &height) once
// everything else is known to be right; false, changing nothing, on any failure.
template <class MakeAvatar>
bool addItemTo(ControlState* s, ItemInfo& info, std::optional<QList<int32_t>> serviceIcons, MakeAvatar&& makeAvatar)
{
    if (info.groupHandle == 0 || info.groupHandle == -1)
        return false;
    if (!s || !s->listWindow || !s->names)
        return false;
    endRowFilter(*s);
    platform::XmlElement group = findElement(*s, info.groupHandle);
    if (group.isNull() || !group.attributeIs(attr8::Kind, attr8::KindGroup))
        return false;

    ElementRecord record;
    record.kind = attr::KindItem;
    record.groupHandle = info.groupHandle;
    applyItemInfo(info, record);
    if (serviceIcons) {
        record.serviceIcons = *serviceIcons;
        record.serviceIconCount = static_cast<int32_t>(serviceIcons->size());
    }
    record.avatarIcon = makeAvatar(&record.avatarWidth, &record.avatarHeight);
    if (record.avatarIcon == 0) {
        qCWarning(lcGrouplist) << "item" << info.name << "not added: its avatar cannot be decoded";
        return false;
    }
    // Nothing has changed so far and no handle has been used: every failure is above this line.
    if (!record.online)
        record.greyAvatarIcon = platform::makeGreyscale(record.avatarIcon);

    record.handle = ++handleCounter();
    record.rowIndex = -1;                                   // placed below when its group is open
    info.handle = record.handle;
    platform::XmlElement item = s->document->createElement(ElementTag(record.handle).utf8());
    appendItemAttributes(item, record, *s->names);
    group.appendChild(item);

    if (readFlag(group, attr8::Expanded))
        placeItemRow(*s, group, item, record.handle);
    return true;
}

// Gives an item the avatar makeAvatar(&width, &height) makes; false, changing nothing, when the
// item does not exist or no picture is made.
template <class MakeAvatar>
bool setAvatarOf(ControlState* s, ItemHandle h, MakeAvatar&& makeAvatar)
{
    if (!s || h < 1)
        return false;
    platform::XmlElement item = findElement(*s, h);
    if (item.isNull() || !item.attributeIs(attr8::Kind, attr8::KindItem))
        return false;
    int width = 0, height = 0;
    const platform::PictureHandle avatar = makeAvatar(&width, &height);
    if (avatar == 0)
        return false;
    const bool hadGrey = readInt(item, attr8::GreyAvatar) != 0;
    releaseItemPictures(item);
    item.setAttribute(attr8::Avatar, avatar);
    item.setAttribute(attr8::GreyAvatar, 0);
    item.setAttribute(attr8::AvatarWidth, width);
    item.setAttribute(attr8::AvatarHeight, height);
    // The grey form is made again wherever the old avatar had one.
    if (hadGrey || readInt(item, attr8::Online) == 0)
        ensureGreyAvatar(item);
    const int row = readInt(item, attr8::RowIndex);
    if (row != -1)
        platform::sendMessage(s->listWindow, repaintRowMessage, row);
    return true;
}

} // namespace

ItemHandle GroupListBox::addGroup(const QString& name, std::optional<bool> expanded,
                                  std::optional<Colour> nameColor)
{
    ControlState* s = findState();
    if (!s || !s->document || !s->names || !s->listWindow)
        return 0;
    endRowFilter(*s);
    platform::XmlElement root = s->document->root();
    if (root.isNull())
        return 0;

    const ItemHandle h = newHandle();
    // A fresh element: its attributes are appended, none can exist yet.
    const DocumentNames& names = *s->names;
    platform::XmlElement group = s->document->createElement(ElementTag(h).utf8());
    group.appendAttribute(names.Kind, attr::KindGroup);
    group.appendAttribute(names.GroupName, name);
    group.appendAttribute(names.Handle, h);
    group.appendAttribute(names.NameColor, nameColor.value_or(0));
    // Expanding and collapsing rewrite these two: their texts are the group's own.
    group.appendOwnAttribute(names.Expanded, expanded.value_or(false) ? 1 : 0);
    root.appendChild(group);

    // One row change, not three: each one recomputes the scroll bar.
    platform::ListBox* list = s->listWindow;
    const int row = list->count();
    list->insertRows(row, {platform::ListBox::Row{h, GroupRowHeight}});
    group.appendOwnAttribute(names.RowIndex, row);
    return h;
}

bool GroupListBox::addItem(ItemInfo& info, std::optional<QList<int32_t>> serviceIcons)
{
    if (info.avatarImage.isEmpty())
        return false;
    return addItemTo(findState(), info, std::move(serviceIcons), [&](int* width, int* height) {
        return platform::loadPicture(info.avatarImage, width, height);
    });
}

bool GroupListBox::addItem(ItemInfo& info, const QImage& avatar, std::optional<QList<int32_t>> serviceIcons)
{
    return addItemTo(findState(), info, std::move(serviceIcons),
                     [&](int* width, int* height) { return avatarPicture(avatar, width, height); });
}

bool GroupListBox::getItemInfo(ItemHandle h, ItemInfo& info, QList<int32_t>* icons) const
{
    if (h < 1)
        return false;
    const ControlState* s = findState();
    if (!s)
        return false;
    ElementRecord record;
    if (!readElementRecord(*s, h, record))
        return false;
    QByteArray avatarImage = std::move(info.avatarImage);   // the owner's, kept as it was
    info = itemInfoOf(record);
    info.avatarImage = std::move(avatarImage);
    if (icons) {
        if (record.serviceIconCount != 0)
            *icons = record.serviceIcons;
        else
            icons->clear();
    }
    return true;
}

void GroupListBox::setItemInfo(const ItemInfo& info)
{
    ControlState* s = findState();
    if (!s)
        return;
    ElementRecord record;
    platform::XmlElement element;
    if (!readElementRecord(*s, info.handle, record, &element))
        return;
    // On a group the item attributes are written too (its kind stays a group's): this is how
    // an owner recolours a group's name.
    applyItemInfo(info, record);
    writeElementRecord(element, record);
    // An item turned offline is drawn with its greyscale avatar, which it may never have needed.
    if (!record.online && record.kind != attr::KindGroup)
        ensureGreyAvatar(element);
    if (record.rowIndex != -1)
        platform::sendMessage(s->listWindow, repaintRowMessage, record.rowIndex);
}

bool GroupListBox::setItemAvatar(ItemHandle h, const QByteArray& picture)
{
    return setAvatarOf(findState(), h, [&](int* width, int* height) {
        return platform::loadPicture(picture, width, height);
    });
}

bool GroupListBox::setItemAvatar(ItemHandle h, const QImage& picture)
{
    return setAvatarOf(findState(), h,
                       [&](int* width, int* height) { return avatarPicture(picture, width, height); });
}

bool GroupListBox::getSelectedItemInfo(ItemInfo& info, QList<int32_t>* icons) const
{
    const ControlState* s = findState();
    if (!s || !s->listWindow)
        return false;
    const ItemHandle h = s->listWindow->itemData(s->selectedRow);
    if (h < 1)
        return false;
    return getItemInfo(h, info, icons);
}

ItemHandle GroupListBox::findItemByNumber(const QString& v) const
{
    return findItemWhere(findState(), attr8::Number, v);
}

ItemHandle GroupListBox::findItemByName(const QString& v) const
{
    return findItemWhere(findState(), attr8::Name, v);
}

ItemHandle GroupListBox::findItemByRemark(const QString& v) const
{
    return findItemWhere(findState(), attr8::Remark, v);
}

ItemHandle GroupListBox::findItemByAttribute(const QString& attribute, const QString& v) const
{
    const QByteArray name = attribute.toUtf8();
    return findItemWhere(findState(), name.constData(), v);
}

ItemHandle GroupListBox::findGroupByName(const QString& name) const
{
    const ControlState* s = findState();
    if (!s || !s->document)
        return 0;
    const platform::XmlElement root = s->document->root();
    const int groups = root.childCount();
    for (int g = 0; g < groups; ++g) {
        const platform::XmlElement group = root.child(g);
        if (group.attributeText(attr8::GroupName) == name)
            return readInt(group, attr8::Handle);
    }
    return 0;
}

QString GroupListBox::getGroupName(ItemHandle g) const
{
    const ControlState* s = findState();
    if (!s)
        return {};
    const platform::XmlElement e = findElement(*s, g);
    return e.isNull() ? QString() : e.attributeText(attr8::GroupName);
}

} // namespace grouplist
