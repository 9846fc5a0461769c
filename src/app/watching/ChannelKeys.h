#pragma once
// What the viewer's keys and mouse do, and the keys on the video that Qt's shortcut machinery
// cannot carry (ActionRegistry.h). Full screen, channel up/down, typed numbers, back to the
// channel before and what is on are wired to their actions here; a double click on the video is
// full screen and the wheel there the sound's actions. "On the video" is the video having the
// keyboard, or full screen. The list's own keys and the search box keep theirs: nothing here acts
// where they do.
//
// Qt's shortcut machinery carries the window's keys; the keys on the video go through this
// filter, because no shortcut context says "the video has the keyboard, or full screen" and
// because Escape is tried in an order (a number half typed, full screen, then the tip) where Qt
// refuses a key that two enabled shortcuts share. The filter is application-wide so that it
// sees a key before the focus widget does, the page's engine among them (it takes the keyboard
// when the video is clicked, and claims the editing keys, arrows and digits among them, while a
// field of its page has the focus). A key it takes goes to the same action as a shortcut would.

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
