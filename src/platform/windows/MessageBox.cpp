/*
 * Puts a modal notice or question to the user, or to an installed answerer, from whichever thread
 * asks. showMessage starts from a cautious answer and moves to the UI thread, where either the
 * answerer or a QMessageBox replaces it. The answerer is shared between threads, so it is read and
 * swapped only under its mutex.
 */
#include "platform/windows/MessageBox.h"

#include "platform/windows/UiThread.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <mutex>

namespace platform {

namespace {

std::mutex answererMutex;
MessageAnswerer answerer;

// Returns a copy, so the answerer runs with the mutex released and may itself call
// setMessageAnswerer without a deadlock.
MessageAnswerer currentAnswerer()
{
    std::lock_guard lock(answererMutex);
    return answerer;
}

// What nobody answering means: the question declined, nothing new started.
MessageAnswer cautiousAnswer(const MessageRequest& request)
{
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

MessageAnswer askUser(QWidget* parent, const MessageRequest& request)
{
    QMessageBox box(parent);
    box.setWindowTitle(request.title);
    // The texts may carry words from outside (a search keyword); they are never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    box.setIcon(boxIcon(request.icon));
    if (request.buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Anything but No, including the request's initial Ok, makes Yes the default button.
        box.setDefaultButton(request.defaultAnswer == MessageAnswer::No ? QMessageBox::No : QMessageBox::Yes);
        // Escape or closing the window counts as No, even when Yes is the default button.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        return cautiousAnswer(request);
    }
}

} // namespace

MessageAnswer showMessage(QWidget* parent, const MessageRequest& request)
{
    // The parent may be destroyed while the call waits in the UI thread's queue; the pointer then
    // reads null and the box opens without a parent.
    const QPointer<QWidget> owner(parent);
    MessageAnswer answer = cautiousAnswer(request);
    // When the application is shutting down nobody is asked and the cautious answer stands.
    runOnUiThread([&] {
        const MessageAnswerer replacement = currentAnswerer();
        answer = replacement ? replacement(request) : askUser(owner.data(), request);
    });
    return answer;
}

MessageAnswerer setMessageAnswerer(MessageAnswerer replacement)
{
    std::lock_guard lock(answererMutex);
    // After the swap the parameter holds the former answerer, which the caller can put back later.
    std::swap(answerer, replacement);
    return replacement;
}

} // namespace platform
