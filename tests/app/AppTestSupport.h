#pragma once
// Shared by the application tests: a main() that prepares the web engine before the
// QApplication exists and answers every message box with No, so no modal box waits for a user.

#include "support/WebEngineMain.h"

#include "platform/windows/MessageBox.h"

#include <QList>

namespace apptest {

// Nothing listens on the discard port of the loopback address: every download fails at once.
inline const QString unreachableBase = QStringLiteral("http://127.0.0.1:9/");

inline QList<platform::MessageRequest>& askedMessages()
{
    static QList<platform::MessageRequest> asked;
    return asked;
}

inline void answerEveryMessageWithNo()
{
    platform::setMessageAnswerer([](const platform::MessageRequest& request) {
        askedMessages().append(request);
        return platform::MessageAnswer::No;
    });
}

} // namespace apptest

#define TV_APP_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv)                                                            \
    {                                                                                          \
        return tvtest::runWithWebEngine<TestClass>(argc, argv, apptest::answerEveryMessageWithNo); \
    }
