#pragma once
// Reading and writing one group or item element of a control's document.

#include "grouplist/ControlTable_p.h"

#include <QList>

namespace grouplist {

// Tag and attribute names of the item document, each written once here. Every name comes in
// two forms: attr8:: as UTF-8, for loops that touch every element (the XML layer takes it without
// converting a QString on each call), and attr:: as a QString.
#define GROUPLIST_DOCUMENT_NAMES(NAME) \
    NAME(Root, "QQ列表") \
    NAME(Handle, "项目句柄") \
    NAME(Kind, "项目类别") \
    NAME(RowIndex, "项目索引") \
    NAME(NameColor, "名称颜色") \
    NAME(GroupName, "分组名称") \
    NAME(Expanded, "已扩展") \
    NAME(GroupHandle, "分组句柄") \
    NAME(Name, "QQ名称") \
    NAME(Number, "QQ号码") \
    NAME(Signature, "个性签名") \
    NAME(Remark, "备注信息") \
    NAME(IconCount, "业务图标数量") \
    NAME(Icons, "业务图标数组") \
    NAME(Avatar, "头像图标句柄") \
    NAME(GreyAvatar, "灰度头像句柄") \
    NAME(AvatarWidth, "头像宽度") \
    NAME(AvatarHeight, "头像高度") \
    NAME(Online, "是否在线") \
    NAME(Flashing, "头像闪烁") \
    NAME(AvatarOffset, "头像偏移")

namespace attr8 {
#define GROUPLIST_UTF8_NAME(id, text) inline constexpr const char* id = text;
GROUPLIST_DOCUMENT_NAMES(GROUPLIST_UTF8_NAME)
#undef GROUPLIST_UTF8_NAME
// The values of "项目类别".
inline constexpr const char* KindGroup = "分组";
inline constexpr const char* KindItem = "项目";
} // namespace attr8

namespace attr {
#define GROUPLIST_QSTRING_NAME(id, text) inline const QString id = QString::fromUtf8(attr8::id);
GROUPLIST_DOCUMENT_NAMES(GROUPLIST_QSTRING_NAME)
#undef GROUPLIST_QSTRING_NAME
// The values of "项目类别".
inline const QString KindGroup = QString::fromUtf8(attr8::KindGroup);
inline const QString KindItem = QString::fromUtf8(attr8::KindItem);
} // namespace attr

// The names interned in one control's document: new groups and items are written through
// them, so that every element shares the document's one copy of each name.
struct DocumentNames {
    explicit DocumentNames(platform::XmlDocument& document)
    {
#define GROUPLIST_INTERN_NAME(id, text) id = document.name(attr8::id);
        GROUPLIST_DOCUMENT_NAMES(GROUPLIST_INTERN_NAME)
#undef GROUPLIST_INTERN_NAME
    }
#define GROUPLIST_NAME_MEMBER(id, text) platform::XmlName id;
    GROUPLIST_DOCUMENT_NAMES(GROUPLIST_NAME_MEMBER)
#undef GROUPLIST_NAME_MEMBER
};

#undef GROUPLIST_DOCUMENT_NAMES

struct ElementRecord {
    int32_t handle = 0;
    QString kind;
    int32_t groupHandle = 0;
    QByteArray avatarImage;
    int32_t avatarIcon = 0;
    int32_t greyAvatarIcon = 0;
    QString name;
    QString number;
    Colour nameColor = 0;
    bool online = false;
    QString signature;
    bool expanded = false;
    QList<int32_t> serviceIcons;
    int32_t serviceIconCount = 0;
    QString remark;
    bool flashing = false;
    int32_t avatarOffset = 0;
    int32_t avatarWidth = 0;
    int32_t avatarHeight = 0;
    int32_t rowIndex = 0;
};

// "Item" followed by the decimal handle.
QString elementTagName(ItemHandle h);
// The same as UTF-8 on the stack, for the paths that run once per item.
struct ElementTag {
    explicit ElementTag(ItemHandle h);
    const char* utf8() const { return text; }
    char text[24];
};
// The element of a handle in the state's document, or null.
platform::XmlElement findElement(const ControlState& s, ItemHandle h);
// A boolean attribute: true when its number is 1 within 1e-7.
bool readFlag(const platform::XmlElement& e, const QString& name);
int32_t readInt(const platform::XmlElement& e, const QString& name);
bool readFlag(const platform::XmlElement& e, const char* utf8Name);
int32_t readInt(const platform::XmlElement& e, const char* utf8Name);
// The element of a handle by its UTF-8 tag, built without a QString.
platform::XmlElement findElement(const platform::XmlDocument& document, ItemHandle h);

// What an owner reads and writes of an element through ItemInfo.
ItemInfo itemInfoOf(const ElementRecord& record);
void applyItemInfo(const ItemInfo& info, ElementRecord& record);

bool readElementRecord(const ControlState& s, ItemHandle h, ElementRecord& record,
                       platform::XmlElement* element = nullptr);
void readItemAttributes(const platform::XmlElement& e, ElementRecord& record);
// Fills an item element just made by createElement from record (its handle, kind and row index
// included), through the document's interned names.
void appendItemAttributes(platform::XmlElement& item, const ElementRecord& record, const DocumentNames& names);
// Rewrites every item attribute of an element from record.
void writeElementRecord(platform::XmlElement& e, const ElementRecord& record);
QList<int32_t> parseServiceIcons(const QString& text);
QString joinServiceIcons(const QList<int32_t>& icons);
// Rewrites "项目索引" of every row after row r (r may be -1).
void reindexRows(ControlState& s, int r);
bool isGroupHandle(const ControlState& s, ItemHandle h);
// Drops the flashing entries of handles that are leaving the document, so that no entry keeps
// a reference to a removed element.
void forgetFlashing(const std::vector<ItemHandle>& handles);
// Gives an item element its greyscale avatar when it has none yet.
void ensureGreyAvatar(platform::XmlElement& e);
// Releases an item element's avatar and greyscale avatar pictures.
void releaseItemPictures(const platform::XmlElement& item);

} // namespace grouplist
