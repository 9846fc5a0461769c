#pragma once
// Every binding of the key map (KeyMap.h) as an action of the window: one QAction for each thing
// a key does, with its words, its keys and where they act. Whoever does the thing connects to its
// action (handle); an action that nothing does stays disabled, and its keys are then left to
// whoever else wants them (the focus widget, the page).
//
// Qt's shortcut machinery carries the keys that act anywhere in the window (a window shortcut)
// or on the list button (a widget shortcut): they are the actions' own shortcuts. "On the video"
// (the video has the keyboard, or full screen) is no focus context Qt knows, and full screen
// comes before the window for Escape: those keys are the actions' video keys, and ChannelKeys
// hands them to the same actions (trigger).

#include "app/watching/KeyMap.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <map>
#include <utility>
#include <vector>

class QMenu;

namespace app {

class MainWindow;

// Whether Qt's shortcut machinery carries the keys of a place: those of the window (but the
// search box) and of the list button.
bool carriedByShortcut(KeyPlace place);

class ActionRegistry : public QObject {
    Q_OBJECT
public:
    explicit ActionRegistry(MainWindow& window);

    QAction* action(KeyAction what) const;
    // The keys Qt's machinery does not carry, in the map's order.
    const std::vector<const KeyBinding*>& videoKeys(KeyAction what) const;
    // The key a menu shows for the action: its first in the map.
    QKeySequence keyOf(KeyAction what) const;

    // What the action does; from now on its keys are taken.
    template <typename Context, typename Functor>
    void handle(KeyAction what, const Context* context, Functor&& does)
    {
        connect(action(what), &QAction::triggered, context, std::forward<Functor>(does));
        action(what)->setEnabled(true);
    }
    // The digits carry their number (Digit).
    template <typename Context, typename Functor>
    void handleDigits(const Context* context, Functor&& does)
    {
        connect(this, &ActionRegistry::digitTyped, context, std::forward<Functor>(does));
        action(KeyAction::Digit)->setEnabled(true);
    }

    // A video key pressed: its action, if it is enabled (true), or nothing (false).
    bool trigger(const KeyBinding& binding, QKeyCombination pressed);

    // Whether the key acts "anywhere but the search box" (the box keeps it for itself).
    bool leftToSearchBox(QKeyCombination pressed) const;

    // A menu's item for the action's thing, in the menu's own words, showing the key that does
    // it; the caller says what the item does (for a row, that row).
    QAction* addItem(QMenu& menu, KeyAction what, const QString& text) const;

    // The help sheet's rows (KeysHelpDialog): the keys of one action in one place, joined
    // ("Ctrl+↓ / PageDown"), in the map's order, and then the mouse's gestures.
    std::vector<KeyHelpRow> helpRows() const;

signals:
    void digitTyped(int digit);

private:
    struct Entry {
        QAction* action = nullptr;
        std::vector<const KeyBinding*> videoKeys;
    };
    const Entry& entry(KeyAction what) const;

    mutable std::map<KeyAction, Entry> entries_;
};

} // namespace app
