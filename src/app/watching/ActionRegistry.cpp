/*
 * Builds one QAction per key action from the key map and sorts its keys by who delivers them. Keys
 * that Qt can route become shortcuts on the window or the list button; the others are kept as
 * video keys, which reach the same action through trigger(). Actions start disabled and are
 * enabled when a handler is connected. Menus and the help sheet read their keys and words from the
 * same entries.
 */
#include "app/watching/ActionRegistry.h"

#include "app/window/MainWindow.h"
#include "platform/windows/PictureButton.h"

#include <QMenu>
#include <algorithm>

namespace app {

bool carriedByShortcut(KeyPlace place)
{
    switch (place) {
    case KeyPlace::Window:
    case KeyPlace::NotInSearchBox:
    case KeyPlace::ListButton:
        return true;
    case KeyPlace::Video:
    case KeyPlace::FullScreen:
        return false;
    }
    return false;
}

ActionRegistry::ActionRegistry(MainWindow& window) : QObject(&window)
{
    for (const KeyBinding& binding : keyMap()) {
        Entry& entry = entries_[binding.action];
        // Several bindings can share an action. The first one supplies its words; later ones only
        // add keys.
        if (!entry.action) {
            entry.action = new QAction(binding.words, this);
            entry.action->setEnabled(false);
        }
        if (!carriedByShortcut(binding.place)) {
            // Keeps a pointer into the key map, so the map's entries must stay in place as long as
            // the registry lives.
            entry.videoKeys.push_back(&binding);
            continue;
        }
        QAction* action = entry.action;
        // The first shortcut key fixes the context and the widget for the whole action. Testing
        // the shortcuts rather than the action's creation still works when a video key came first.
        if (action->shortcuts().isEmpty()) {
            // The list button's key is its own; the rest are the window's, wherever its focus is.
            const bool onButton = binding.place == KeyPlace::ListButton;
            action->setShortcutContext(onButton ? Qt::WidgetShortcut : Qt::WindowShortcut);
            (onButton ? static_cast<QWidget*>(window.标题栏按钮_返回) : &window)->addAction(action);
        }
        Q_ASSERT_X((binding.place == KeyPlace::ListButton) == (action->shortcutContext() == Qt::WidgetShortcut),
                   "ActionRegistry", "an action's shortcuts act in one place");
        // setShortcuts replaces the list, so the keys already there are passed along with the new
        // one.
        action->setShortcuts(action->shortcuts() << QKeySequence(binding.key));
    }
}

const ActionRegistry::Entry& ActionRegistry::entry(KeyAction what) const
{
    // An action the map gives no key yet is still one to connect to and to put in a menu.
    Entry& found = entries_[what];
    // Creates the action on first request, so callers get a non-null pointer. References handed
    // out stay valid, since a std::map does not move its entries when others are added.
    if (!found.action) {
        found.action = new QAction(const_cast<ActionRegistry*>(this));
        found.action->setEnabled(false);
    }
    return found;
}

QAction* ActionRegistry::action(KeyAction what) const
{
    return entry(what).action;
}

const std::vector<const KeyBinding*>& ActionRegistry::videoKeys(KeyAction what) const
{
    return entry(what).videoKeys;
}

QKeySequence ActionRegistry::keyOf(KeyAction what) const
{
    const Entry& found = entry(what);
    // A shortcut key is preferred to a video key, whatever their order in the map; an action with
    // neither gives an empty sequence.
    if (!found.action->shortcuts().isEmpty())
        return found.action->shortcut();
    return found.videoKeys.empty() ? QKeySequence() : QKeySequence(found.videoKeys.front()->key);
}

bool ActionRegistry::trigger(const KeyBinding& binding, QKeyCombination pressed)
{
    QAction* action = this->action(binding.action);
    // False tells the caller that the key was not used and can go elsewhere.
    if (!action->isEnabled())
        return false;
    // All digits share one action, whose triggered signal carries no number, so they go out
    // through their own signal: Key_7 minus Key_0 gives 7. The binding must therefore be matched
    // by a plain digit key.
    if (binding.action == KeyAction::Digit)
        emit digitTyped(pressed.key() - Qt::Key_0);
    else
        action->trigger();
    return true;
}

bool ActionRegistry::leftToSearchBox(QKeyCombination pressed) const
{
    const std::vector<const KeyBinding*> bindings = bindingsOf(pressed);
    return std::any_of(bindings.begin(), bindings.end(),
                       [](const KeyBinding* binding) { return binding->place == KeyPlace::NotInSearchBox; });
}

QAction* ActionRegistry::addItem(QMenu& menu, KeyAction what, const QString& text) const
{
    // This is a separate action owned by the menu: choosing it does not run the registry's action,
    // and its enabled state is its own.
    QAction* item = menu.addAction(text);
    item->setShortcut(keyOf(what));
    return item;
}

std::vector<KeyHelpRow> ActionRegistry::helpRows() const
{
    std::vector<KeyHelpRow> rows;
    for (const KeyBinding& binding : keyMap()) {
        const QString place = placeWords(binding.place);
        const QString key = binding.action == KeyAction::Digit ? QStringLiteral("0–9") : keyWords(binding.key);
        const QString words = action(binding.action)->text();
        // Rows are matched by their displayed words, so two places described alike share a row.
        const auto same = std::find_if(rows.begin(), rows.end(), [&](const KeyHelpRow& row) {
            return row.place == place && row.words == words;
        });
        // Whole key names are compared, as a substring test would find "F1" inside "F11". It also
        // keeps "0–9" from being repeated for each digit binding.
        if (same == rows.end())
            rows.push_back({place, key, words});
        else if (!same->keys.split(QStringLiteral(" / ")).contains(key))
            same->keys += QStringLiteral(" / ") + key;
    }
    // Mouse gestures have no entry in the key map, so their rows are added by hand and must be
    // kept in step with the video's behaviour.
    rows.push_back({placeWords(KeyPlace::Video), QStringLiteral("双击画面"), QStringLiteral("全屏 / 退出全屏")});
    rows.push_back({placeWords(KeyPlace::Video), QStringLiteral("滚轮"), QStringLiteral("音量")});
    return rows;
}

} // namespace app
