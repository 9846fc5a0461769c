#pragma once
// An XMLTV guide read as its bytes arrive, in pieces of any size: gzip (known by its first two
// bytes, whatever the file is called) is inflated on the way, and the XML is parsed as a stream,
// so a guide of hundreds of megabytes never sits in memory. Only the programmes of the wanted
// channels that overlap the window are kept.
//
// Downloaded guides are hostile input: no DTD is read and no entity is declared (a document
// declaring one is refused, which stops "billion laughs" and external entities alike), and the
// inflated size, the element depth and the size of any single tag or text run are capped. A fault
// stops the reading and is reported; everything read before it stays in the guide.

#include "channels/xmltv/XmltvGuide.h"

#include <QString>

#include <memory>
#include <vector>

namespace channels {

struct XmltvLimits {
    qint64 maxXmlBytes = qint64(2) << 30;        // XML after inflating
    int maxDepth = 64;                            // XMLTV itself needs 4
    qint64 maxTokenBytes = 8 << 20;               // one tag, comment or run of markup
};

class XmltvReader {
public:
    XmltvReader(std::vector<GuideChannel> wanted, GuideWindow window, XmltvLimits limits = {});
    ~XmltvReader();
    XmltvReader(const XmltvReader&) = delete;
    XmltvReader& operator=(const XmltvReader&) = delete;

    // The next bytes of the file. False once reading has stopped on a fault: later bytes are
    // not looked at.
    bool feed(const char* data, size_t size);
    // The file has ended (a document or gzip member still open then is a fault). Call once.
    void finish();
    // Ends the reading with a fault of the caller's (a failed download, a cancel): the guide
    // keeps what was read, the error is this reason.
    void abandon(const QString& reason);

    // After finish or abandon: what was read. Before: an empty guide.
    std::shared_ptr<const XmltvGuide> guide() const;
    // Why reading stopped early; empty when the whole file was read.
    QString error() const;
    qint64 xmlBytes() const;      // XML bytes parsed so far (after inflating)

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace channels
