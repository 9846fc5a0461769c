#pragma once
// A playlist's bytes as lines of text, in the encodings lists are found in: UTF-8 with or without
// a BOM (nearly all of them, and every big one), UTF-16 with a BOM (lists saved from Windows
// editors), and GBK when the bytes are not UTF-8 (lists made on Chinese Windows). CRLF, LF and a
// lone CR each end a line. Pure, QtCore only.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace channels {

// Lines one at a time. UTF-8 is decoded a line at a time, so that a big list is never held whole
// twice over (once as bytes, once as UTF-16); the bytes must outlive the reader.
class PlaylistLines {
public:
    explicit PlaylistLines(QByteArrayView bytes);
    // The next line without its line end; false after the last. The view holds until the next call.
    bool next(QStringView* line);

private:
    enum class Mode {
        Utf8,       // every line UTF-8
        Decoded,    // the whole text decoded at once (UTF-16, or GBK throughout)
        ByLine,     // mostly UTF-8 with some lines in GBK: each line as what it is
    };
    Mode mode_ = Mode::Utf8;
    QByteArrayView bytes_;   // Utf8, ByLine: what is left to read
    QString decoded_;        // Decoded: the whole text
    QStringView rest_;       // Decoded: what is left to read
    QString line_;           // Utf8, ByLine: the line handed out last
};

// True when bytes start with a UTF-16 byte order mark (either order).
bool startsWithUtf16Bom(QByteArrayView bytes);

// UTF-16 text that starts with its BOM, as UTF-8 without one: what looks at bytes (the sniff)
// then treats UTF-16 lists like all others. An odd last byte is dropped.
QByteArray utf16AsUtf8(QByteArrayView bytes);

} // namespace channels
