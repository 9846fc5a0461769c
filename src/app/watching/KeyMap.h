#pragma once
// Every key the program answers, in one table: what it does, where it does it, and the words the
// help sheet (F1, "快捷键") shows for it. The window's actions (ActionRegistry.h) are made from
// it, so that a binding is changed in one place and the sheet never says what the program does
// not do.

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
    ProgrammeGuide,    // 节目指南, every channel's programmes in one grid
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
// The keys of an action, wherever they act, in the map's order, and the first of them.
QList<QKeyCombination> keysOf(KeyAction action);
QKeySequence keyOf(KeyAction action);

// A row of the help sheet: the keys of one action in one place, joined ("Ctrl+↓ / PageDown").
struct KeyHelpRow {
    QString place;   // the heading the row stands under
    QString keys;
    QString words;
};
// The heading of a place, and a key as the sheet writes it.
QString placeWords(KeyPlace place);
QString keyWords(QKeyCombination key);

} // namespace app
