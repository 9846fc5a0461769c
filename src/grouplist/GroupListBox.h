#pragma once
// The grouped, owner-drawn list control: groups that expand and collapse, items with an avatar,
// a name, a signature line and small service icons. Every group and item is an element of the
// control's XML document; the rows of its list window show the groups and the items of
// expanded groups, each row carrying the handle of its element.
//
// Nothing here throws: failures are results (false, 0, empty).

#include "grouplist/Types.h"
#include "platform/windows/ListBox.h"
#include "platform/xml/Xml.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QPainter;

namespace grouplist {

struct ControlState;

class GroupListBox {
public:
    GroupListBox();                                              // no window yet
    ~GroupListBox();                                             // leaves the control alone
    GroupListBox(const GroupListBox& other);                     // addresses the same control
    GroupListBox& operator=(const GroupListBox& other);

    bool create(QWidget* host, std::optional<int> borderStyle = {}, std::optional<int> sizeMode = {},
                std::optional<bool> enlargeSelected = {}, std::optional<Colour> backColor = {});
    void setHooks(const Hooks& hooks);
    int  addServiceIcon(const QByteArray& picture, std::optional<Colour> transparent = {});
    bool getItemInfo(ItemHandle h, ItemInfo& info, QList<int32_t>* icons = nullptr) const;
    void setItemInfo(const ItemInfo& info);
    // Gives an item a new avatar (bytes of a picture file); false, changing nothing, when the
    // item does not exist or the picture cannot be decoded.
    bool setItemAvatar(ItemHandle h, const QByteArray& picture);
    // The same with a picture in hand, taken as it is: nothing is encoded to be decoded again.
    bool setItemAvatar(ItemHandle h, const QImage& picture);
    bool getSelectedItemInfo(ItemInfo& info, QList<int32_t>* icons = nullptr) const;
    ItemHandle findItemByNumber(const QString& v) const;
    ItemHandle findItemByName(const QString& v) const;
    ItemHandle findItemByRemark(const QString& v) const;
    ItemHandle findItemByAttribute(const QString& attribute, const QString& v) const;
    bool addItem(ItemInfo& info, std::optional<QList<int32_t>> serviceIcons = {});
    // The same with the avatar as a picture in hand (info.avatarImage is not read); one image
    // given to many items is held once.
    bool addItem(ItemInfo& info, const QImage& avatar, std::optional<QList<int32_t>> serviceIcons = {});
    ItemHandle addGroup(const QString& name, std::optional<bool> expanded = {},
                        std::optional<Colour> nameColor = {});
    bool expandGroup(ItemHandle g);
    bool collapseGroup(ItemHandle g);
    void expandAllGroups();
    void collapseAllGroups();
    // Shows only these rows, in this order: each group's handle followed by the handles of the
    // items to show under it (items of that group, in any order). The groups shown read as open;
    // every other group and item has no row until showAllRows, or until a change of groups or
    // items (adding, removing, sorting, selecting a hidden item, expanding or collapsing all)
    // brings the whole list back. Opening a shown group shows only the items asked for.
    bool showOnlyRows(const std::vector<ItemHandle>& rows);
    // Every group again, open as before showOnlyRows, with the selected item (chosen meanwhile,
    // even if a later showOnlyRows hid it, else the one selected before) selected and in view,
    // its group opened.
    void showAllRows();
    bool showsOnlySomeRows() const;
    // Every group and item in document order (a group, then its items), whatever is open or
    // shown: for owners that walk the whole list (the next channel, a channel's number).
    struct ListedElement {
        ItemHandle handle = 0;
        bool isGroup = false;
        bool online = false;     // items only
    };
    std::vector<ListedElement> listedElements() const;
    bool removeItem(ItemHandle h);
    ItemHandle findGroupByName(const QString& name) const;
    QString getGroupName(ItemHandle g) const;
    bool clearItems(std::optional<ItemHandle> group = {});
    bool removeGroups(std::optional<ItemHandle> group = {});
    void redraw();
    ItemHandle newHandle();
    void saveToFile(const QString& path) const;
    bool setItemOnline(ItemHandle h, std::optional<int> blinkMs = {});
    bool setItemOffline(ItemHandle h);
    void sortAllGroups();
    void startFlashing(ItemHandle h);
    void stopFlashing(ItemHandle h);
    void useLargeRows();
    void useMediumRows(std::optional<bool> enlargeSelected = {});
    void useSmallRows(std::optional<bool> enlargeSelected = {});
    void setGroupColors(const RowColours& c = {});
    void setItemColors(const RowColours& c = {});
    void setHotIconColors(std::optional<Colour> fill = {}, std::optional<Colour> frame = {});
    int  selectItem(ItemHandle h);
    ItemHandle getRowHandle(int row) const;

    platform::ListBox* listWindow() const;     // nullptr before create
    QWidget* hostWindow() const;
    const ControlState* state() const;         // nullptr when the control has no state
    const platform::XmlDocument* document() const;

private:
    ControlState* findState() const;

    quint64 id_ = 0;                            // the control's record, once created
    QPointer<QWidget> hostWindow_;
};

// Paints one row; without rect and painter it repaints the row on the list window at once.
void paintRow(platform::ListBox* listWindow, int row, std::optional<QRect> rect = {},
              QPainter* painter = nullptr, std::optional<int> hotIcon = {});

} // namespace grouplist

#include "grouplist/ControlState.h"
