#pragma once
// Window procedures on Qt widgets. A widget's input and layout events reach a chain of
// procedures as numbered messages; a control can replace the procedure of a window it does not
// own and hand messages on to the one it replaced, before or after its own handling.
//
// Messages that travel this way:
//   MouseMove, LButtonDown, LButtonUp, LButtonDblClk, RButtonDown  lParam = x | (y << 16)
//   MouseLeave                                                     lParam = 0
//   KeyDown          a key pressed in the focused window            wParam = Qt::Key,
//                                                                  lParam = Qt::KeyboardModifiers
//   Char             the text a key typed, when no procedure took   wParam = the character
//                    its KeyDown                                   (a UTF-16 unit)
//   SetFocus, KillFocus  the window took or lost the keyboard focus
//   A procedure that takes KeyDown or Char returns 1; 0 leaves the key to the window's own
//   handling (a list then scrolls with the arrow keys, as a scroll area does).
//   Size             the window's size changed                     lParam = w | (h << 16)
//   DrawItem         sent by a ListBox to its parent for each row   lParam = DrawItemRecord*
//   CtlColorListBox  sent by a ListBox to its parent when painting the background;
//                    the result is a colour 0x00BBGGRR, or -1 for the default (white)
//   anything from User up: a window's own messages, sent with sendMessage

#include <QPainter>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace platform {

namespace msg {
constexpr uint32_t Size = 0x0005;
constexpr uint32_t SetFocus = 0x0007;
constexpr uint32_t KillFocus = 0x0008;
constexpr uint32_t KeyDown = 0x0100;
constexpr uint32_t Char = 0x0102;
constexpr uint32_t DrawItem = 0x002B;
constexpr uint32_t CtlColorListBox = 0x0134;
constexpr uint32_t MouseMove = 0x0200;
constexpr uint32_t LButtonDown = 0x0201;
constexpr uint32_t LButtonUp = 0x0202;
constexpr uint32_t LButtonDblClk = 0x0203;
constexpr uint32_t RButtonDown = 0x0204;
constexpr uint32_t MouseLeave = 0x02A3;
constexpr uint32_t User = 0x0400;
} // namespace msg

constexpr int OdtListBox = 2;

struct DrawItemRecord {
    int controlType = OdtListBox;
    int itemId = -1;                  // the row
    QWidget* itemWindow = nullptr;    // the list window
    QPainter* painter = nullptr;      // the device context
    QRect itemRect;                   // the row, in the list window's client coordinates
    int32_t itemData = -1;
};

inline intptr_t makeLParam(int x, int y) { return (x & 0xFFFF) | ((y & 0xFFFF) << 16); }
inline int lParamX(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
inline int lParamY(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

// Key and button state carried in wParam of the mouse messages.
namespace mk {
constexpr intptr_t LButton = 0x0001;
constexpr intptr_t RButton = 0x0002;
constexpr intptr_t Shift = 0x0004;
constexpr intptr_t Control = 0x0008;
constexpr intptr_t MButton = 0x0010;
} // namespace mk

using WindowProc = std::function<intptr_t(QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam)>;

// Installs proc on window and returns the procedure it replaces (the window's own default
// handling when nothing was installed before). Events start flowing from the first call.
WindowProc replaceWindowProc(QWidget* window, WindowProc proc);
// The procedure currently installed (the default handling when none).
WindowProc windowProc(QWidget* window);
// Runs window's current procedure synchronously; 0 for a null window.
intptr_t sendMessage(QWidget* window, uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0);
// What a window does with a message when nobody handles it.
intptr_t defaultWindowProc(QWidget* window, uint32_t message, intptr_t wParam, intptr_t lParam);

// Stops the procedure chain of a window: its events no longer become messages and later
// messages get the default handling. A window whose subclass part is being destroyed calls
// this first, so that events sent during the rest of its destruction reach no procedure.
void releaseWindowProc(QWidget* window);

// Stable positive ids for widgets, as "window handles" that can be stored as numbers.
int32_t windowHandle(QWidget* window);       // 0 for null
QWidget* windowFromHandle(int32_t handle);   // null when the widget is gone

} // namespace platform
