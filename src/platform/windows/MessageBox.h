#pragma once
// Modal message boxes. Unattended runs and tests install an answerer that replies in place of
// the user; the question is still recorded.

#include <QString>
#include <functional>

class QWidget;

namespace platform {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Question, Information, Warning };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QString text, title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

using MessageAnswerer = std::function<MessageAnswer(const MessageRequest&)>;

// Shows the box (or asks the answerer) on the UI thread and returns the answer.
MessageAnswer showMessage(QWidget* parent, const MessageRequest& request);
// Replaces the user; an empty function restores the real box. Returns the previous answerer.
MessageAnswerer setMessageAnswerer(MessageAnswerer answerer);

} // namespace platform
