#pragma once
// Every key the program answers, in one table: what it does, where it does it, and the words the
// help sheet (F1, "快捷键") shows for it. The key handlers read their keys from here, so that a
// binding is changed in one place and the sheet never says what the program does not do.

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <vector>

namespace app {

enum class KeyAction {
    ToggleFullScreen,
    LeaveFullScreen,
    NextChannel,
    PreviousChannel,
    ChannelBefore,     // back to the channel played before
    NextLine,          // the channel's next line (another server of the same channel)
    PreviousLine,
    PauseCatchup,      // a programme played back (回看): held in place and on again
    CatchupBack,       // … 10 s back, and forward
    CatchupForward,
    Digit,             // a channel number typed digit by digit
    CommitNumber,
    CancelNumber,
    ShowInfo,
    VolumeUp,
    VolumeDown,
    ToggleMute,
    PlayPause,
    Stop,
    ReloadList,
    FindChannel,
    OpenPlaylist,
    ToggleFavourite,
    SourcesMenu,
    CloseTip,
    KeysHelp,
};

// Where a key acts: anywhere in the window; anywhere but the search box (its own keys win
// there); on the video (the video has the keyboard, or full screen); in full screen; on the list
// button.
enum class KeyPlace { Window, NotInSearchBox, Video, FullScreen, ListButton };

struct KeyBinding {
    KeyAction action;
    QKeyCombination key;
    KeyPlace place;
    QString words;   // what the help sheet says it does
};

const std::vector<KeyBinding>& keyMap();

// The bindings of a key as pressed (the keypad's modifier aside), in the order they are tried.
std::vector<const KeyBinding*> bindingsOf(QKeyCombination pressed);
// The keys of an action, for the window's shortcuts and the menus that show them.
QList<QKeyCombination> keysOf(KeyAction action);
// Its first key, for a shortcut or a menu that shows one.
QKeySequence keyOf(KeyAction action);

// The help sheet's rows: the keys of one action in one place, joined ("Ctrl+↓ / PageDown"),
// in the table's order; the mouse's gestures close it.
struct KeyHelpRow {
    QString place;   // the heading the row stands under
    QString keys;
    QString words;
};
std::vector<KeyHelpRow> keyHelpRows();

} // namespace app
