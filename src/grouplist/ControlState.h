#pragma once
// The state record of one created list control, and the process-wide table that holds them.

#include "grouplist/Types.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/WindowProc.h"
#include "platform/Xml.h"

#include <QPointer>
#include <QVector>
#include <memory>

namespace grouplist {

struct ControlState {
    QPointer<platform::ListBox> listWindow;
    QPointer<QWidget> hostWindow;
    std::unique_ptr<platform::XmlDocument> document;
    platform::WindowProc listProc;            // the list window's procedure before ours
    platform::WindowProc hostProc;            // the host's procedure before ours
    bool flashTimerStarted = false;
    int32_t hoverRow = -1;
    int32_t selectedRow = -1;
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

// Every control created in this process, in creation order; records are never removed.
std::vector<std::unique_ptr<ControlState>>& controlTable();
// The first record whose list window is listWindow, or null.
ControlState* findControlState(const platform::ListBox* listWindow);
// The first record whose host window is host, or null.
ControlState* findControlStateByHost(const QWidget* host);

// The process-wide handle counter (0 until the first create seeds it).
int32_t& handleCounter();
// The group arrow picture (two 11 x 11 cells, magenta key); 0 until the first create.
platform::PictureHandle& groupArrowPicture();
// The built-in 846-byte BMP file the arrow picture is made from.
QByteArray groupArrowBitmapBytes();

// Releases every table's contents at shutdown (the records, their documents and pictures, the
// flash list).
void releaseControlTables();

} // namespace grouplist
