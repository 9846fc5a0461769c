#pragma once
// The help sheet "快捷键" (F1): every key the program answers, by where it acts, as the key map
// has them.

class QWidget;

namespace app {

void showKeysHelp(QWidget* parent);

} // namespace app
