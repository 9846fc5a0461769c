#include "app/window/FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace app {

FocusReturn::FocusReturn(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

FocusReturn::~FocusReturn()
{
    qApp->removeEventFilter(this);
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && qobject_cast<QDialog*>(watched)) {
        auto* dialog = static_cast<QWidget*>(watched);
        if (dialog->isWindow()) {
            if (type == QEvent::Show)
                dialogShown(dialog);
            else
                dialogHidden(dialog);
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusReturn::dialogShown(QWidget* dialog)
{
    // The control with the keyboard; with none (a window not yet active, as at a start without
    // a window manager), the window the dialog belongs to.
    QWidget* focus = QApplication::focusWidget();
    QWidget* back = focus && focus->window() != dialog ? focus
        : dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!back)
        return;
    // A dialog that goes without being hidden (deleted while open) leaves no entry behind.
    if (!before_.contains(dialog))
        connect(dialog, &QObject::destroyed, this, [this, dialog] { before_.remove(dialog); });
    before_.insert(dialog, back);
}

void FocusReturn::dialogHidden(QWidget* dialog)
{
    const QPointer<QWidget> back = before_.take(dialog);
    if (!back || !back->isVisible() || !back->isEnabled())
        return;
    QWidget* window = back->window();
    if (window->isMinimized())
        return;
    // Another dialog opened from this one's answer (a message box) keeps the keyboard.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window && modal != dialog)
        return;
    window->activateWindow();
    if (back != window)
        back->setFocus(Qt::OtherFocusReason);
}

} // namespace app
