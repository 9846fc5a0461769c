// The element of one group or item and the record it is read into and written from.
#include "grouplist/ElementRecord.h"

#include "grouplist/Flashing.h"
#include "grouplist/RowNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_set>

namespace grouplist {

namespace {

// Numbers in the document are decimal text; anything outside 32 bits (or not a number) must not
// reach an integer conversion, whose result would be undefined.
int32_t toInt32(double v)
{
    // NaN has to be caught here: it compares false against both bounds below and would reach the
    // cast. Infinities also become 0 instead of the nearest limit.
    if (!std::isfinite(v))
        return 0;
    // Cutting the fraction first lets 2147483647.5 pass as 2147483647, and turns -1.9 into -1.
    v = std::trunc(v);
    if (v < static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (v > static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

// NaN gives false, since the comparison fails; so does any other number, such as 2 or -1.
bool isOne(double v) { return std::fabs(v - 1.0) <= 1e-7; }

// Leading decimal digits with an optional sign, the rest ignored: "12abc" is 12, "" is 0.
int32_t leadingInt(const QString& piece)
{
    // Trimming lets the second piece of "5, 7" read as 7; otherwise the space would end the number
    // before its first digit.
    const QString t = piece.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    int64_t v = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        v = v * 10 + (t[i].unicode() - u'0');
        // Pinning the value one above the maximum keeps v far from 64-bit overflow however many
        // digits follow. The extra one also keeps the lowest number exact: "-2147483648" is pinned
        // at 2147483648 and negated to INT32_MIN.
        if (v > INT32_MAX)
            v = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        v = -v;
    // A positive value pinned above comes down to 2147483647 here.
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

QString elementTagName(ItemHandle h)
{
    return QStringLiteral("Item") + QString::number(h);
}

ElementTag::ElementTag(ItemHandle h)
{
    // Four letters, at most eleven characters for a 32-bit number with its sign, and the
    // terminator fit well within the 24 bytes. to_chars writes no terminator, so the range given
    // to it leaves one byte free.
    std::memcpy(text, "Item", 4);
    const auto [end, error] = std::to_chars(text + 4, text + sizeof text - 1, static_cast<int32_t>(h));
    *end = '\0';
}

platform::XmlElement findElement(const platform::XmlDocument& document, ItemHandle h)
{
    // The temporary tag lives until the call returns, so the pointer into its buffer stays valid
    // throughout the lookup.
    return document.element(ElementTag(h).utf8());
}

platform::XmlElement findElement(const ControlState& s, ItemHandle h)
{
    if (!s.document)
        return {};
    return findElement(*s.document, h);
}

bool readFlag(const platform::XmlElement& e, const QString& name) { return isOne(e.attributeNumber(name)); }
bool readFlag(const platform::XmlElement& e, const char* utf8Name) { return isOne(e.attributeNumber(utf8Name)); }
int32_t readInt(const platform::XmlElement& e, const QString& name) { return toInt32(e.attributeNumber(name)); }
int32_t readInt(const platform::XmlElement& e, const char* utf8Name) { return toInt32(e.attributeNumber(utf8Name)); }

ItemInfo itemInfoOf(const ElementRecord& record)
{
    // For a group, readElementRecord fills only the name and colour among these fields besides the
    // handle, so the rest show whatever the record held before, which is the defaults if it was
    // fresh.
    ItemInfo info;
    info.handle = record.handle;
    info.groupHandle = record.groupHandle;
    info.name = record.name;
    info.number = record.number;
    info.nameColor = record.nameColor;
    info.online = record.online;
    info.signature = record.signature;
    info.remark = record.remark;
    return info;
}

// The handles and the avatar are the control's own: an owner never writes them this way.
void applyItemInfo(const ItemInfo& info, ElementRecord& record)
{
    // Only the record changes; the document follows when the record is passed to
    // writeElementRecord.
    record.name = info.name;
    record.number = info.number;
    record.nameColor = info.nameColor;
    record.online = info.online;
    record.signature = info.signature;
    record.remark = info.remark;
}

bool readElementRecord(const ControlState& s, ItemHandle h, ElementRecord& record,
                       platform::XmlElement* element)
{
    // On failure the record and *element stay untouched. On success, fields that the element's
    // kind does not have keep their old values, so callers should pass a fresh record.
    const platform::XmlElement e = findElement(s, h);
    if (e.isNull())
        return false;
    const int32_t handle = readInt(e, attr8::Handle);
    if (handle == 0)
        return false;
    record.handle = handle;
    record.kind = e.attributeText(attr8::Kind);
    if (record.kind == attr::KindGroup) {
        record.name = e.attributeText(attr8::GroupName);
        record.expanded = readFlag(e, attr8::Expanded);
        record.nameColor = readInt(e, attr8::NameColor);
    } else {
        readItemAttributes(e, record);
    }
    // Replaces the raw number readItemAttributes may have stored: while only some rows are shown,
    // the attribute can lag behind the list (RowFilter::documentBehind). A group gets its row only
    // here.
    record.rowIndex = rowNumber(s, e);
    if (element)
        *element = e;
    return true;
}

void readItemAttributes(const platform::XmlElement& e, ElementRecord& record)
{
    record.handle = readInt(e, attr8::Handle);
    // With no return value, a handle of 0 in the record is the caller's sign that nothing else was
    // read.
    if (record.handle == 0)
        return;
    record.kind = e.attributeText(attr8::Kind);
    record.rowIndex = readInt(e, attr8::RowIndex);
    record.name = e.attributeText(attr8::Name);
    record.number = e.attributeText(attr8::Number);
    record.signature = e.attributeText(attr8::Signature);
    record.nameColor = readInt(e, attr8::NameColor);
    record.serviceIconCount = readInt(e, attr8::IconCount);
    // The count decides whether the text is looked at, because parsing an empty text would yield
    // one icon with id 0. The length of the list comes from the text, not from the count.
    if (record.serviceIconCount > 0)
        record.serviceIcons = parseServiceIcons(e.attributeText(attr8::Icons));
    record.groupHandle = readInt(e, attr8::GroupHandle);
    record.avatarIcon = readInt(e, attr8::Avatar);
    record.greyAvatarIcon = readInt(e, attr8::GreyAvatar);
    record.online = readFlag(e, attr8::Online);
    record.remark = e.attributeText(attr8::Remark);
    record.flashing = readFlag(e, attr8::Flashing);
    record.avatarOffset = readInt(e, attr8::AvatarOffset);
    record.avatarWidth = readInt(e, attr8::AvatarWidth);
    record.avatarHeight = readInt(e, attr8::AvatarHeight);
}

namespace {

// NewItem is used by appendItemAttributes, Rewrite by writeElementRecord.
enum class Writing { NewItem, Rewrite };

// The attributes of an item element in document order: the one list both ways of writing an
// item follow. A new item has no flashing mark and no avatar offset until the control gives it
// one, so that a list of many items does not carry them for nothing.
template <class Put>
void putItemAttributes(const ElementRecord& r, Writing writing, Put&& put)
{
    // Each call passes both forms of the name: appending uses the interned member, rewriting the
    // UTF-8 text.
    put(&DocumentNames::Handle, attr8::Handle, r.handle);
    put(&DocumentNames::Kind, attr8::Kind, r.kind);
    put(&DocumentNames::GroupHandle, attr8::GroupHandle, r.groupHandle);
    put(&DocumentNames::Name, attr8::Name, r.name);
    put(&DocumentNames::Number, attr8::Number, r.number);
    put(&DocumentNames::Signature, attr8::Signature, r.signature);
    put(&DocumentNames::NameColor, attr8::NameColor, r.nameColor);
    put(&DocumentNames::IconCount, attr8::IconCount, r.serviceIconCount);
    // When a rewrite brings the count to 0, an earlier icon text stays in the element;
    // readItemAttributes skips it because it checks the count first.
    if (r.serviceIconCount > 0)
        put(&DocumentNames::Icons, attr8::Icons, joinServiceIcons(r.serviceIcons));
    put(&DocumentNames::Remark, attr8::Remark, r.remark);
    put(&DocumentNames::Avatar, attr8::Avatar, r.avatarIcon);
    put(&DocumentNames::GreyAvatar, attr8::GreyAvatar, r.greyAvatarIcon);
    put(&DocumentNames::AvatarWidth, attr8::AvatarWidth, r.avatarWidth);
    put(&DocumentNames::AvatarHeight, attr8::AvatarHeight, r.avatarHeight);
    if (writing == Writing::Rewrite)
        put(&DocumentNames::AvatarOffset, attr8::AvatarOffset, r.avatarOffset);
    // Written as 1 or 0 to match what readFlag tests for.
    put(&DocumentNames::Online, attr8::Online, r.online ? 1 : 0);
    put(&DocumentNames::RowIndex, attr8::RowIndex, r.rowIndex);
    if (writing == Writing::Rewrite)
        put(&DocumentNames::Flashing, attr8::Flashing, r.flashing ? 1 : 0);
}

} // namespace

void appendItemAttributes(platform::XmlElement& item, const ElementRecord& record, const DocumentNames& names)
{
    // The names must be those interned in the document that owns the item. Text and numbers are
    // told apart at compile time, the row index at run time by its member pointer.
    putItemAttributes(record, Writing::NewItem,
                      [&](platform::XmlName DocumentNames::*name, const char*, const auto& value) {
                          // Every expand and collapse rewrites the row index: it keeps its own text.
                          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                              item.appendAttribute(names.*name, value);
                          else if (name == &DocumentNames::RowIndex)
                              item.appendOwnAttribute(names.*name, value);
                          else
                              item.appendAttribute(names.*name, value);
                      });
}

void writeElementRecord(platform::XmlElement& e, const ElementRecord& record)
{
    // Picture handles and the row index are overwritten too, so the record must first be read from
    // this element; a fresh one would replace the avatar handles with 0.
    putItemAttributes(record, Writing::Rewrite, [&](platform::XmlName DocumentNames::*, const char* name,
                                                    const auto& value) { e.setAttribute(name, value); });
}

QList<int32_t> parseServiceIcons(const QString& text)
{
    QList<int32_t> icons;
    // The result is never empty: "" gives one 0, and "7" gives one 7.
    if (!text.contains(u',')) {
        icons.append(leadingInt(text));
        return icons;
    }
    // Empty pieces are kept, so positions hold: "3,,12" becomes 3, 0, 12.
    const auto pieces = text.split(u',');
    icons.reserve(pieces.size());
    for (const QString& piece : pieces)
        icons.append(leadingInt(piece));
    return icons;
}

QString joinServiceIcons(const QList<int32_t>& icons)
{
    // An empty list gives "", which parseServiceIcons would read back as a single 0; the icon
    // count written beside it tells the two apart.
    QString text;
    for (qsizetype i = 0; i < icons.size(); ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(icons[i]);
    }
    return text;
}

void reindexRows(ControlState& s, int r)
{
    if (!s.listWindow || !s.document)
        return;
    const auto& rows = s.listWindow->rows();
    const int n = static_cast<int>(rows.size());
    // With r = 4 the first row rewritten is 5; with r = -1 it is 0, and lower values are raised to
    // 0 as well.
    for (int row = std::max(r + 1, 0); row < n; ++row) {
        // Only elements that have a row in the list are renumbered; the items of a closed group
        // keep the number they had.
        platform::XmlElement e = findElement(*s.document, rows[row].data);
        if (!e.isNull())
            e.setAttribute(attr8::RowIndex, row);
    }
}

bool isGroupHandle(const ControlState& s, ItemHandle h)
{
    const platform::XmlElement e = findElement(s, h);
    return e.attributeIs(attr8::Kind, attr8::KindGroup);
}

void forgetFlashing(const std::vector<ItemHandle>& handles)
{
    auto& list = flashList();
    if (list.empty() || handles.empty())
        return;
    // Matching by handle without the control's id is enough, since all controls draw handles from
    // one counter that never reuses them. The set avoids searching the whole vector for each
    // entry.
    const std::unordered_set<ItemHandle> leaving(handles.begin(), handles.end());
    std::erase_if(list, [&](const FlashEntry& entry) { return leaving.count(entry.handle) != 0; });
}

void releaseItemPictures(const platform::XmlElement& item)
{
    // The attributes keep the released handles, so the element must be on its way out or be given
    // new ones; a second call would release the same pictures again.
    const int32_t avatar = readInt(item, attr8::Avatar);
    const int32_t grey = readInt(item, attr8::GreyAvatar);
    if (avatar != 0)
        platform::releasePicture(avatar);
    if (grey != 0)
        platform::releasePicture(grey);
}

} // namespace grouplist
