#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace grouplist {

using ItemHandle = int32_t;
using Colour = int32_t;                       // 0x00BBGGRR, -1 = none
using Hook = std::function<void(int32_t, int32_t, int32_t)>;

struct ItemInfo {
    ItemHandle handle = 0;
    ItemHandle groupHandle = 0;
    QByteArray avatarImage;                   // bytes of a picture file
    QString name, number;
    Colour nameColor = 0;
    bool online = false;
    QString signature, remark;
};

struct Hooks {                                // an empty std::function is "not set"
    Hook itemClick, itemDoubleClick, itemRightClick, rowEnter, rowLeave,
         groupClick, groupDoubleClick, groupRightClick, serviceIconClick;
};

struct RowColours {                           // every field optional; omitted = default
    // The empty initialisers let callers name only the fields they set ({.frame = c}) without
    // a missing-initialiser warning for the rest.
    std::optional<int> squareStyle{};
    std::optional<Colour> frame{}, fill{}, hoverFrame{}, hoverFill{}, selectedFrame{}, selectedFill{};
    std::optional<Colour> avatarFrame{}, signature{};   // items only
};

} // namespace grouplist
