#pragma once
// What the viewer's keys and mouse do, and the keys on the video that Qt's shortcut machinery
// cannot carry (ActionRegistry.h). Full screen, channel up/down, typed numbers, back to the
// channel before and what is on are wired to their actions here; a double click on the video is
// full screen and the wheel there the sound's actions. "On the video" is the video having the
// keyboard, or full screen. The list's own keys and the search box keep theirs: nothing here acts
// where they do.
//
// The filter is application-wide because the keyboard is often inside the page's engine (Qt
// WebEngine takes it when the video is clicked), and the engine claims every editing key (the
// arrows, Page Up/Down, Backspace …) in its shortcut override even where its page has nothing to
// edit. A video key that acts here and now is claimed before the engine sees it and handed to its
// action; while the engine has the keyboard, a key of the window's shortcuts is kept from its
// claim, so that Qt's machinery gives it to its action as anywhere else in the window.

#include <QObject>

class QKeyEvent;

namespace app {

class ActionRegistry;
class ChannelSwitcher;
class FullScreen;
class MainWindow;
struct KeyBinding;
enum class KeyPlace;

class ChannelKeys : public QObject {
    Q_OBJECT
public:
    ChannelKeys(MainWindow& window, ActionRegistry& actions, FullScreen& fullScreen, ChannelSwitcher& switcher);
    ~ChannelKeys() override;

    bool videoHasFocus() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindActions();
    bool inWindow(QObject* object) const;
    bool overVideo(QObject* object) const;
    bool pageHasKeyboard() const;
    bool placeHolds(KeyPlace place) const;
    // The video key this press is here and now, in the map's order; none when the first binding
    // that acts here is one of Qt's shortcuts.
    const KeyBinding* videoBinding(const QKeyEvent& key) const;
    bool shortcutOverride(QObject* watched, QKeyEvent& key);
    void wheel(int delta);

    MainWindow& window_;
    ActionRegistry& actions_;
    FullScreen& fullScreen_;
    ChannelSwitcher& switcher_;
};

} // namespace app
