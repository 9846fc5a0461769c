#include "channels/playlist/PlaylistTexts.h"

#include <algorithm>

namespace channels {

namespace {

// Characters a block holds: 4 KB with its header.
constexpr qsizetype blockUnits = 2040;
// Longer texts are rare, and would leave much of a block unused.
constexpr qsizetype longestInBlock = blockUnits / 8;

} // namespace

bool PlaylistTexts::takeBlock()
{
    QString::DataPointer block(QTypedArrayData<char16_t>::allocate(blockUnits));
    if (!block.d_ptr())
        return false;
    block_.swap(block);
    return true;
}

QString PlaylistTexts::text(QStringView text)
{
    if (text.isEmpty())
        return QString();
    const qsizetype units = text.size() + 1;   // with its NUL
    if (units > longestInBlock)
        return text.toString();
    if (!block_.d_ptr() || block_.freeSpaceAtEnd() < units) {
        if (!takeBlock())
            return text.toString();
    }
    char16_t* at = block_.data() + block_.size;
    std::copy(text.utf16(), text.utf16() + text.size(), at);
    at[text.size()] = u'\0';
    block_.size += units;
    // The text's own hold on the block, as a QString's copy takes; it points into the block.
    block_.d_ptr()->ref();
    return QString(QString::DataPointer(block_.d_ptr(), at, text.size()));
}

} // namespace channels
