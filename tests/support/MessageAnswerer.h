#pragma once
// Stands in for the user at message boxes for as long as it lives, so that no modal box waits
// for a person, and keeps every question for the test to read.

#include "platform/windows/MessageBox.h"

#include <QList>

namespace tvtest {

// Answers from a list, then the cautious No (or OK where that is the only button).
class Answerer {
public:
    explicit Answerer(QList<platform::MessageAnswer> answers = {}) : answers_(std::move(answers))
    {
        previous_ = platform::setMessageAnswerer([this](const platform::MessageRequest& r) {
            asked << r;
            if (!answers_.isEmpty())
                return answers_.takeFirst();
            return r.buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::No
                                                                : platform::MessageAnswer::Ok;
        });
    }
    ~Answerer() { platform::setMessageAnswerer(previous_); }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    QList<platform::MessageRequest> asked;

private:
    QList<platform::MessageAnswer> answers_;
    platform::MessageAnswerer previous_;
};

} // namespace tvtest
