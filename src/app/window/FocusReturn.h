#pragma once
// A dialog that closes gives the keyboard back to the control that had it when the dialog
// opened. Left to the window system, the window comes back active only once the window manager
// says so, and a key pressed before that is lost; and a control that was hidden or disabled
// meanwhile would leave the keyboard nowhere. Watches every dialog of the application.

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace app {

class FocusReturn : public QObject {
    Q_OBJECT
public:
    explicit FocusReturn(QObject* parent = nullptr);
    ~FocusReturn() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dialogShown(QWidget* dialog);
    void dialogHidden(QWidget* dialog);

    QHash<QWidget*, QPointer<QWidget>> before_;   // each open dialog: the control it came from
};

} // namespace app
