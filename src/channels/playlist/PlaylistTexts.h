#pragma once
// The texts a parsed playlist keeps (names, addresses, logos, ids), many to a block. A list of
// 100,000s holds some 400,000 of them: each its own allocation was a header and the allocator's
// own overhead on some 40 characters, and left the heap full of the holes of the parser's
// passing texts. Each text handed out is an ordinary QString that holds its block: blocks go
// when the last of their texts does, and a text that is changed first becomes a copy of its own.
// Blocks are small, so that a text kept longer than its list (a cache's key) keeps little else.
// QtCore only.

#include <QString>
#include <QStringView>

namespace channels {

class PlaylistTexts {
public:
    // text as a QString in the current block (NUL-terminated like any QString); a long text, or
    // one no block could be had for, is a QString of its own.
    QString text(QStringView text);

private:
    bool takeBlock();

    QString::DataPointer block_;   // this store's hold on the current block; its size is what is used
};

} // namespace channels
