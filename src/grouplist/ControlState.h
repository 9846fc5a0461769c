#pragma once
// The state record of one created list control. It lives as long as the control's list window:
// destroying the window releases the record with its document and pictures.

#include "grouplist/HandleSet.h"
#include "grouplist/RowMetrics.h"
#include "grouplist/RowTable.h"
#include "grouplist/Types.h"
#include "platform/windows/ListBox.h"
#include "platform/pictures/Pictures.h"
#include "platform/windows/WindowProc.h"
#include "platform/xml/Xml.h"

#include <QPointer>
#include <QtGlobal>
#include <QVector>
#include <chrono>
#include <memory>
#include <unordered_set>
#include <vector>

namespace grouplist {

// A control's id: drawn from a counter, never reused within a run, so a control object whose
// window is gone can never reach a control created later at the same address.
using ControlId = quint64;

// The colours a control starts with; an omitted colour in the colour setters falls back to its
// default (frames and fills of plain rows to the control's back colour).
namespace DefaultColours {
inline constexpr Colour Back = 0x00FFFFFF;
inline constexpr Colour HoverFrame = 0x00FFDEA6;
inline constexpr Colour HoverFill = 0x00FFF0DC;
inline constexpr Colour SelectedFrame = 0x0026C8FD;
inline constexpr Colour SelectedFill = 0x00A9E7FF;
inline constexpr Colour AvatarFrame = 0x00E9E3D7;
inline constexpr Colour HotIconFill = 0x00BEE8FC;
inline constexpr Colour HotIconFrame = 0x00438ACE;
} // namespace DefaultColours

struct ControlState {
    ControlState() = default;
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;
    ~ControlState();                          // releases the items' and service icons' pictures

    ControlId id = 0;
    QPointer<platform::ListBox> listWindow;
    QPointer<QWidget> hostWindow;
    std::unique_ptr<platform::XmlDocument> document;
    std::unique_ptr<struct DocumentNames> names;  // interned in document, made with it
    HandleSet handles;                        // of every group and item in document
    platform::WindowProc listProc;            // the list window's procedure before ours
    platform::WindowProc hostProc;            // the host's procedure before ours
    bool flashTimerStarted = false;
    int32_t hoverRow = -1;
    int32_t selectedRow = -1;
    // The elements shown in those rows: the row numbers follow them as rows come and go.
    ItemHandle hoverHandle = 0;
    ItemHandle selectedHandle = 0;
    int32_t hotIcon = 0;
    // While only some rows are shown (showOnlyRows): the rows asked for (group handles negated),
    // the groups open before and the item selected before, to be given back by showAllRows.
    struct RowFilter {
        std::vector<ItemHandle> rows;
        std::vector<ItemHandle> openBefore;
        ItemHandle selectedBefore = 0;
        std::unordered_set<ItemHandle> groups;   // every group (none comes or goes meanwhile)
        // The document's row numbers are written only when it is read (RowNumbers.h): what
        // they say (numbered[i] at row i, every other element at none), and whether the rows
        // have moved since.
        std::vector<ItemHandle> numbered;
        bool documentBehind = false;
        // The row of each handle shown, made when first asked after the list's rows changed.
        mutable RowTable shown;
        mutable uint64_t shownVersion = 0;       // the list's dataVersion() it was made at
    };
    std::unique_ptr<RowFilter> rowFilter;
    // The letters typed so far for the type-ahead search, and when they stop counting.
    QString typeAhead;
    std::chrono::steady_clock::time_point typeAheadEnds{};
    int32_t itemRowHeight = LargeRowHeight;
    int32_t sizeMode = LargeRows;             // a RowSize
    int32_t serviceIconLimit = 0;
    platform::PictureHandle serviceIconStrip = 0;
    QVector<Colour> serviceIconKeys;          // element n-1 is the key of id n
    bool enlargeSelected = false;
    bool groupSquareStyle = false;
    Colour groupFrameColor = DefaultColours::Back;
    Colour groupFillColor = DefaultColours::Back;
    Colour groupHoverFrameColor = DefaultColours::HoverFrame;
    Colour groupHoverFillColor = DefaultColours::HoverFill;
    Colour groupSelectedFrameColor = DefaultColours::SelectedFrame;
    Colour groupSelectedFillColor = DefaultColours::SelectedFill;
    bool itemSquareStyle = false;
    Colour itemFrameColor = DefaultColours::Back;
    Colour itemFillColor = DefaultColours::Back;
    Colour itemHoverFrameColor = DefaultColours::HoverFrame;
    Colour itemHoverFillColor = DefaultColours::HoverFill;
    Colour itemSelectedFrameColor = DefaultColours::SelectedFrame;
    Colour itemSelectedFillColor = DefaultColours::SelectedFill;
    Colour avatarFrameColor = DefaultColours::AvatarFrame;
    Colour hotIconFillColor = DefaultColours::HotIconFill;
    Colour hotIconFrameColor = DefaultColours::HotIconFrame;
    Colour backColor = DefaultColours::Back;
    Hook itemClickHook, itemDoubleClickHook, itemRightClickHook, groupClickHook,
         groupDoubleClickHook, groupRightClickHook, serviceIconClickHook, rowEnterHook,
         rowLeaveHook;
};

} // namespace grouplist
