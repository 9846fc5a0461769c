#pragma once
// Reading and writing one group or item element of a control's document.

#include "grouplist/ControlTable_p.h"

#include <QList>

namespace grouplist {

// Tag and attribute names of the item document.
namespace attr {
inline const QString Root = QStringLiteral("QQ列表");
inline const QString Handle = QStringLiteral("项目句柄");
inline const QString Kind = QStringLiteral("项目类别");
inline const QString RowIndex = QStringLiteral("项目索引");
inline const QString NameColor = QStringLiteral("名称颜色");
inline const QString GroupName = QStringLiteral("分组名称");
inline const QString Expanded = QStringLiteral("已扩展");
inline const QString GroupHandle = QStringLiteral("分组句柄");
inline const QString Name = QStringLiteral("QQ名称");
inline const QString Number = QStringLiteral("QQ号码");
inline const QString Signature = QStringLiteral("个性签名");
inline const QString Remark = QStringLiteral("备注信息");
inline const QString IconCount = QStringLiteral("业务图标数量");
inline const QString Icons = QStringLiteral("业务图标数组");
inline const QString Avatar = QStringLiteral("头像图标句柄");
inline const QString GreyAvatar = QStringLiteral("灰度头像句柄");
inline const QString AvatarWidth = QStringLiteral("头像宽度");
inline const QString AvatarHeight = QStringLiteral("头像高度");
inline const QString Online = QStringLiteral("是否在线");
inline const QString Flashing = QStringLiteral("头像闪烁");
inline const QString AvatarOffset = QStringLiteral("头像偏移");
inline const QString KindGroup = QStringLiteral("分组");
inline const QString KindItem = QStringLiteral("项目");
} // namespace attr

// The same names as UTF-8, for loops that touch every element: the XML layer takes them
// without converting a QString on each call.
namespace attr8 {
inline constexpr const char* Root = "QQ列表";
inline constexpr const char* Handle = "项目句柄";
inline constexpr const char* Kind = "项目类别";
inline constexpr const char* RowIndex = "项目索引";
inline constexpr const char* NameColor = "名称颜色";
inline constexpr const char* GroupName = "分组名称";
inline constexpr const char* Expanded = "已扩展";
inline constexpr const char* GroupHandle = "分组句柄";
inline constexpr const char* Name = "QQ名称";
inline constexpr const char* Number = "QQ号码";
inline constexpr const char* Signature = "个性签名";
inline constexpr const char* Remark = "备注信息";
inline constexpr const char* IconCount = "业务图标数量";
inline constexpr const char* Icons = "业务图标数组";
inline constexpr const char* Avatar = "头像图标句柄";
inline constexpr const char* GreyAvatar = "灰度头像句柄";
inline constexpr const char* AvatarWidth = "头像宽度";
inline constexpr const char* AvatarHeight = "头像高度";
inline constexpr const char* Online = "是否在线";
inline constexpr const char* Flashing = "头像闪烁";
inline constexpr const char* AvatarOffset = "头像偏移";
} // namespace attr8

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
// The element of a handle in the state's document, or null.
platform::XmlElement findElement(const ControlState& s, ItemHandle h);
// A boolean attribute: true when its number is 1 within 1e-7.
bool readFlag(const platform::XmlElement& e, const QString& name);
int32_t readInt(const platform::XmlElement& e, const QString& name);
bool readFlag(const platform::XmlElement& e, const char* utf8Name);
int32_t readInt(const platform::XmlElement& e, const char* utf8Name);
// The element of a handle by its UTF-8 tag, built without a QString.
platform::XmlElement findElement(const platform::XmlDocument& document, ItemHandle h);

bool readElementRecord(const ControlState& s, ItemHandle h, ElementRecord& record,
                       platform::XmlElement* element = nullptr);
void readItemAttributes(const platform::XmlElement& e, ElementRecord& record);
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
