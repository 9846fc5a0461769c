#pragma once
// The state record of one created list control. It lives as long as the control's list window:
// destroying the window releases the record with its document and pictures.

#include "grouplist/Types.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/WindowProc.h"
#include "platform/Xml.h"

#include <QPointer>
#include <QtGlobal>
#include <QVector>
#include <memory>

namespace grouplist {

// A control's id: drawn from a counter, never reused within a run, so a control object whose
// window is gone can never reach a control created later at the same address.
using ControlId = quint64;

struct ControlState {
    ControlState() = default;
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;
    ~ControlState();                          // releases the items' and service icons' pictures

    ControlId id = 0;
    QPointer<platform::ListBox> listWindow;
    QPointer<QWidget> hostWindow;
    std::unique_ptr<platform::XmlDocument> document;
    platform::WindowProc listProc;            // the list window's procedure before ours
    platform::WindowProc hostProc;            // the host's procedure before ours
    bool flashTimerStarted = false;
    int32_t hoverRow = -1;
    int32_t selectedRow = -1;
    // The elements shown in those rows: the row numbers follow them as rows come and go.
    ItemHandle hoverHandle = 0;
    ItemHandle selectedHandle = 0;
    int32_t hotIcon = 0;
    int32_t itemRowHeight = 54;
    int32_t sizeMode = 0;
    int32_t serviceIconLimit = 0;
    platform::PictureHandle serviceIconStrip = 0;
    QVector<Colour> serviceIconKeys;          // element n-1 is the key of id n
    bool enlargeSelected = false;
    bool groupSquareStyle = false;
    Colour groupFrameColor = 0x00FFFFFF;
    Colour groupFillColor = 0x00FFFFFF;
    Colour groupHoverFrameColor = 0x00FFDEA6;
    Colour groupHoverFillColor = 0x00FFF0DC;
    Colour groupSelectedFrameColor = 0x0026C8FD;
    Colour groupSelectedFillColor = 0x00A9E7FF;
    bool itemSquareStyle = false;
    Colour itemFrameColor = 0x00FFFFFF;
    Colour itemFillColor = 0x00FFFFFF;
    Colour itemHoverFrameColor = 0x00FFDEA6;
    Colour itemHoverFillColor = 0x00FFF0DC;
    Colour itemSelectedFrameColor = 0x0026C8FD;
    Colour itemSelectedFillColor = 0x00A9E7FF;
    Colour avatarFrameColor = 0x00E9E3D7;
    Colour hotIconFillColor = 0x00BEE8FC;
    Colour hotIconFrameColor = 0x00438ACE;
    Colour backColor = 0x00FFFFFF;
    Hook itemClickHook, itemDoubleClickHook, itemRightClickHook, groupClickHook,
         groupDoubleClickHook, groupRightClickHook, serviceIconClickHook, rowEnterHook,
         rowLeaveHook;
};

} // namespace grouplist
