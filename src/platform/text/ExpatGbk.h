#pragma once
// Chinese guides are often written in GBK or GB18030 (declared as GBK, GB2312, CP936 or
// GB18030), which expat does not know by itself. Its hook for unknown encodings cannot serve
// them: it tells a sequence's length from its first byte, and GB18030's four-byte sequences
// begin with the same bytes as the two-byte ones. So a document's bytes reach expat through
// here: one that declares such an encoding is transcoded to UTF-8 as it streams, and expat is
// told that it reads UTF-8; any other passes unchanged.

#include <QByteArray>
#include <QtGlobal>

#include <expat.h>

#include <memory>

namespace platform {

class ExpatGbkFeed {
public:
    ExpatGbkFeed();
    ~ExpatGbkFeed();
    ExpatGbkFeed(const ExpatGbkFeed&) = delete;
    ExpatGbkFeed& operator=(const ExpatGbkFeed&) = delete;

    // XML_Parse for the next bytes of the document, in pieces of any size: a character may be
    // split between two. final: the document has ended. The XML declaration is held back until
    // it is whole, so expat may see a piece's bytes only with a later one.
    XML_Status parse(XML_Parser parser, const char* data, size_t size, bool final);
    // The bytes expat has been given, in the terms of its own byte index (for a transcoded
    // document, its UTF-8).
    qint64 bytesGiven() const { return given_; }

private:
    class Transcoder;
    enum class Stage { Declaration, Plain, Transcoded };

    void chooseEncoding(XML_Parser parser);
    XML_Status give(XML_Parser parser, const char* data, size_t size, bool final);

    Stage stage_ = Stage::Declaration;
    QByteArray head_;                         // the start of the document, while undecided
    std::unique_ptr<Transcoder> transcoder_;
    QByteArray utf8_;                         // reused for each transcoded step
    qint64 given_ = 0;
};

} // namespace platform
