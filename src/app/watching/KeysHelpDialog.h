#pragma once
// The help sheet "快捷键" (F1): every key the program answers, by where it acts, as the window's
// actions have them.

class QWidget;

namespace app {

class ActionRegistry;

void showKeysHelp(QWidget* parent, const ActionRegistry& actions);

} // namespace app
