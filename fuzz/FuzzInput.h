#pragma once
// Shared by the fuzz targets: an application on the offscreen platform, made once per process,
// and the few readings of the fuzzer's bytes that FuzzedDataProvider lacks.

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// Widgets need a QApplication; the offscreen platform needs no display.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Broken pictures and missing fonts make Qt warn on every run; writing that out would
        // cost more than the run itself.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtFatalMsg) {
                fprintf(stderr, "%s\n", qPrintable(message));
                std::abort();
            }
        });
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// A property the code under test promised does not hold: libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what)
{
    fprintf(stderr, "fuzz property violated: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}

// The fuzzer's bytes become choices, numbers and texts through clang's own reader.
using Input = FuzzedDataProvider;

// A text of any UTF-16 units (lone surrogates and NUL included) or of decoded UTF-8.
inline QString text(Input& in, size_t maxBytes = 24)
{
    const bool raw = in.ConsumeBool();
    const std::string b = in.ConsumeRandomLengthString(maxBytes);
    if (!raw)
        return QString::fromUtf8(b.data(), qsizetype(b.size()));
    QString s;
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        s += QChar(char16_t(uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8)));
    return s;
}

inline QByteArray bytes(Input& in, size_t max)
{
    const std::vector<char> b = in.ConsumeBytes<char>(in.ConsumeIntegralInRange<size_t>(0, max));
    return QByteArray(b.data(), qsizetype(b.size()));
}

inline QByteArray rest(Input& in)
{
    const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace fuzz
