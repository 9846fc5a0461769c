#pragma once
// A main() for tests whose widgets include the embedded browser. The web engine must be prepared
// before the QApplication exists, which QTEST_MAIN gives no place for.

#include "platform/web/BrowserView.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace tvtest {

// beforeTests runs once the application exists, before the first test function.
template <typename TestClass>
int runWithWebEngine(int argc, char** argv, const std::function<void()>& beforeTests = {})
{
    platform::prepareWebEngine();
    QApplication app(argc, argv);
    TestClass test;
    if (beforeTests)
        beforeTests();
    return QTest::qExec(&test, argc, argv);
}

} // namespace tvtest

#define TV_WEB_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv) { return tvtest::runWithWebEngine<TestClass>(argc, argv); }
