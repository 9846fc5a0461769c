#pragma once
// Shared by the fuzz targets: an application on the offscreen platform, made once per process,
// and a reader that turns the fuzzer's bytes into choices, numbers and texts.

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// Consumes the input from the front; once it is used up every read gives zero or empty.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }

    uint8_t byte()
    {
        return pos_ < size_ ? data_[pos_++] : 0;
    }
    uint32_t number()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return v;
    }
    bool flag() { return byte() & 1; }

    QByteArray bytes(size_t max)
    {
        const size_t n = qMin<size_t>(byte() % (max + 1), size_ - qMin(pos_, size_));
        QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(n));
        pos_ += n;
        return out;
    }
    QByteArray rest()
    {
        const size_t from = qMin(pos_, size_);
        pos_ = size_;
        return QByteArray(reinterpret_cast<const char*>(data_ + from), qsizetype(size_ - from));
    }

    // A text of any UTF-16 units (lone surrogates and NUL included) or of decoded UTF-8.
    QString text(size_t maxBytes = 24)
    {
        const bool raw = flag();
        const QByteArray b = bytes(maxBytes);
        if (!raw)
            return QString::fromUtf8(b);
        QString s;
        for (qsizetype i = 0; i + 1 < b.size(); i += 2)
            s += QChar(char16_t(uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8)));
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace fuzz
