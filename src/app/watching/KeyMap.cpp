/*
 * Holds the table that ties keys to actions and places, and answers lookups in both directions.
 * makeMap builds it once, on the first call of keyMap, and it does not change afterwards.
 * bindingsOf goes from a pressed key to its bindings, while keysOf and keyOf go from an action to
 * its keys. Both directions keep the table's order, so the order of rows decides which binding is
 * tried first and which key stands for an action.
 */
#include "app/watching/KeyMap.h"

namespace app {

namespace {

constexpr auto ctrl = Qt::ControlModifier;
constexpr auto shift = Qt::ShiftModifier;
constexpr auto none = Qt::NoModifier;

QKeyCombination k(Qt::Key key, Qt::KeyboardModifiers mods = none)
{
    return QKeyCombination(mods, key);
}

std::vector<KeyBinding> makeMap()
{
    using A = KeyAction;
    using P = KeyPlace;
    // Order matters where a key or an action has several rows. A key's rows are tried from the
    // top, and an action's first row is the one keyOf returns: Ctrl+Down for NextChannel, F11 for
    // ToggleFullScreen. The same key may serve two places, as F and F11 do not but Escape does
    // with three rows.
    std::vector<KeyBinding> map = {
        {A::KeysHelp, k(Qt::Key_F1), P::Window, QStringLiteral("快捷键")},
        {A::ToggleFullScreen, k(Qt::Key_F11), P::Window, QStringLiteral("全屏 / 退出全屏")},
        {A::ToggleFullScreen, k(Qt::Key_F), P::Video, QStringLiteral("全屏 / 退出全屏")},
        // Escape: a number half typed goes first, then full screen, then the tip.
        {A::CancelNumber, k(Qt::Key_Escape), P::Video, QStringLiteral("取消输入的频道号")},
        {A::LeaveFullScreen, k(Qt::Key_Escape), P::FullScreen, QStringLiteral("退出全屏")},
        {A::NextChannel, k(Qt::Key_Down, ctrl), P::NotInSearchBox, QStringLiteral("下一个频道")},
        {A::PreviousChannel, k(Qt::Key_Up, ctrl), P::NotInSearchBox, QStringLiteral("上一个频道")},
        {A::NextChannel, k(Qt::Key_PageDown), P::Video, QStringLiteral("下一个频道")},
        {A::PreviousChannel, k(Qt::Key_PageUp), P::Video, QStringLiteral("上一个频道")},
        {A::NextChannel, k(Qt::Key_ChannelDown), P::Window, QStringLiteral("下一个频道")},
        {A::NextChannel, k(Qt::Key_MediaNext), P::Window, QStringLiteral("下一个频道")},
        {A::PreviousChannel, k(Qt::Key_ChannelUp), P::Window, QStringLiteral("上一个频道")},
        {A::PreviousChannel, k(Qt::Key_MediaPrevious), P::Window, QStringLiteral("上一个频道")},
        {A::ChannelBefore, k(Qt::Key_Backspace), P::NotInSearchBox, QStringLiteral("回到上一个看的频道")},
    };
    // Qt's digit keys are consecutive, so digit 7 gives Key_7. All ten rows share the Digit
    // action, which works out its number from the key pressed.
    for (int digit = 0; digit <= 9; ++digit)
        map.push_back({A::Digit, k(Qt::Key(Qt::Key_0 + digit)), P::Video, QStringLiteral("输入频道号")});
    const std::vector<KeyBinding> rest = {
        {A::CommitNumber, k(Qt::Key_Return), P::Video, QStringLiteral("转到输入的频道号")},
        {A::CommitNumber, k(Qt::Key_Enter), P::Video, QStringLiteral("转到输入的频道号")},
        {A::ShowInfo, k(Qt::Key_I), P::Video, QStringLiteral("显示频道和节目")},
        {A::PreviousLine, k(Qt::Key_Left), P::Video, QStringLiteral("上一条线路")},
        {A::NextLine, k(Qt::Key_Right), P::Video, QStringLiteral("下一条线路")},
        {A::PauseCatchup, k(Qt::Key_Space), P::Video, QStringLiteral("回看时：暂停 / 继续")},
        {A::CatchupBack, k(Qt::Key_Left, shift), P::Video, QStringLiteral("回看时：后退 10 秒")},
        {A::CatchupForward, k(Qt::Key_Right, shift), P::Video, QStringLiteral("回看时：前进 10 秒")},
        {A::VolumeUp, k(Qt::Key_Up), P::Video, QStringLiteral("音量加")},
        {A::VolumeDown, k(Qt::Key_Down), P::Video, QStringLiteral("音量减")},
        {A::ToggleMute, k(Qt::Key_M), P::Video, QStringLiteral("静音 / 取消静音")},
        {A::VolumeUp, k(Qt::Key_VolumeUp), P::Window, QStringLiteral("音量加")},
        {A::VolumeDown, k(Qt::Key_VolumeDown), P::Window, QStringLiteral("音量减")},
        {A::ToggleMute, k(Qt::Key_VolumeMute), P::Window, QStringLiteral("静音 / 取消静音")},
        {A::PlayPause, k(Qt::Key_MediaPlay), P::Window, QStringLiteral("播放 / 停止")},
        {A::PlayPause, k(Qt::Key_MediaPause), P::Window, QStringLiteral("播放 / 停止")},
        {A::PlayPause, k(Qt::Key_MediaTogglePlayPause), P::Window, QStringLiteral("播放 / 停止")},
        {A::Stop, k(Qt::Key_MediaStop), P::Window, QStringLiteral("停止")},
        {A::ReloadList, k(Qt::Key_F5), P::Window, QStringLiteral("重新读取节目列表")},
        {A::FindChannel, k(Qt::Key_F, ctrl), P::Window, QStringLiteral("搜索频道")},
        {A::OpenPlaylist, k(Qt::Key_O, ctrl), P::Window, QStringLiteral("打开播放列表")},
        {A::ProgrammeGuide, k(Qt::Key_G, ctrl), P::Window, QStringLiteral("节目指南")},
        {A::ToggleFavourite, k(Qt::Key_D, ctrl), P::Window, QStringLiteral("加入收藏 / 取消收藏（选中的频道）")},
        {A::SourcesMenu, k(Qt::Key_F10, shift), P::ListButton, QStringLiteral("频道来源菜单")},
        {A::CloseTip, k(Qt::Key_Escape), P::Window, QStringLiteral("关闭节目提示")},
    };
    // Appended after the rows above, which leaves CloseTip as the last of the Escape rows, behind
    // CancelNumber and LeaveFullScreen.
    map.insert(map.end(), rest.begin(), rest.end());
    return map;
}

} // namespace

const std::vector<KeyBinding>& keyMap()
{
    // A function-local static is built once, even if threads race to the first call, and lives
    // until the program ends. The pointers handed out by bindingsOf rely on that.
    static const std::vector<KeyBinding> map = makeMap();
    return map;
}

std::vector<const KeyBinding*> bindingsOf(QKeyCombination pressed)
{
    // A 5 on the keypad comes as Key_5 with KeypadModifier; with that bit removed it equals the
    // Digit row for 5. Other modifiers stay and must match exactly, so Shift+Left finds
    // CatchupBack and not PreviousLine.
    const QKeyCombination key(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key());
    std::vector<const KeyBinding*> found;
    for (const KeyBinding& binding : keyMap())
        if (binding.key == key)
            found.push_back(&binding);
    return found;
}

// Collects keys from all places without saying which: ToggleMute gives M, which needs the video,
// and then VolumeMute, which works in the whole window.
QList<QKeyCombination> keysOf(KeyAction action)
{
    QList<QKeyCombination> keys;
    for (const KeyBinding& binding : keyMap())
        if (binding.action == action)
            keys << binding.key;
    return keys;
}

QKeySequence keyOf(KeyAction action)
{
    const QList<QKeyCombination> keys = keysOf(action);
    // The check is needed because first() must not be called on an empty list; an action with no
    // row gives an empty sequence.
    return keys.isEmpty() ? QKeySequence() : QKeySequence(keys.first());
}

QString placeWords(KeyPlace place)
{
    switch (place) {
    case KeyPlace::Window:
    // Both places share one heading, so Ctrl+Down and ChannelDown stand together although only the
    // first gives way to the search box.
    case KeyPlace::NotInSearchBox:
        return QStringLiteral("窗口中");
    case KeyPlace::Video:
        return QStringLiteral("画面上（画面有键盘焦点，或全屏时）");
    case KeyPlace::FullScreen:
        return QStringLiteral("全屏时");
    case KeyPlace::ListButton:
        return QStringLiteral("节目列表按钮上");
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new place has no heading.
    return {};
}

QString keyWords(QKeyCombination key)
{
    switch (key.key()) {
    case Qt::Key_Up:
        // The map binds Up and Down either bare or with Ctrl, so two spellings are enough; a row
        // with another modifier needs its own spelling here. Left and Right take Qt's native text
        // below.
        return key.keyboardModifiers() == ctrl ? QStringLiteral("Ctrl+↑") : QStringLiteral("↑");
    case Qt::Key_Down:
        return key.keyboardModifiers() == ctrl ? QStringLiteral("Ctrl+↓") : QStringLiteral("↓");
    default:
        return QKeySequence(key).toString(QKeySequence::NativeText);
    }
}

} // namespace app
