/*
 * Lets an expat parser read documents declared in a GBK-family encoding. acceptGbk registers a
 * handler that expat calls for an encoding name it does not know itself. For a listed name the
 * handler fills in a map of the first bytes and hands over convertPair, which looks up two-byte
 * sequences in a table. That table is built once, on first use, and only read afterwards.
 */
#include "platform/ExpatGbk.h"

#include "platform/Gbk.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <strings.h>

namespace platform {

namespace {

constexpr int kFirstLead = 0x81, kLastLead = 0xFE;
constexpr int kFirstTrail = 0x40, kLastTrail = 0xFE;
// 191 trail values for each of 126 leads, so the table has 24066 entries.
constexpr int kTrails = kLastTrail - kFirstTrail + 1;

// Every two-byte sequence's character, decoded once through the platform's GBK decoder.
const std::array<char16_t, (kLastLead - kFirstLead + 1) * kTrails>& pairTable()
{
    static const auto table = [] {
        std::array<char16_t, (kLastLead - kFirstLead + 1) * kTrails> t{};
        for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
            QByteArray row;
            for (int trail = kFirstTrail; trail <= kLastTrail; ++trail)
                row += char(lead), row += char(trail);
            const QString decoded = platform::decodeGbk(row);
            // Byte pairs that decode to anything but one character each (0x7F is no trail byte)
            // are looked up one at a time.
            for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                const int i = trail - kFirstTrail;
                // Position i belongs to pair i only if the whole row decoded to exactly 191
                // characters.
                QString one = decoded.size() == kTrails ? QString(decoded[i]) : QString();
                if (one.isEmpty())
                    one = platform::decodeGbk(QByteArray(row.constData() + 2 * i, 2));
                // An entry holds one UTF-16 unit, so a pair that needs two becomes U+FFFD.
                t[size_t((lead - kFirstLead) * kTrails + i)] =
                    trail == 0x7F || one.size() != 1 || one[0].isSurrogate() ? u'\uFFFD' : one[0].unicode();
            }
        }
        return t;
    }();
    return table;
}

int convertPair(void* data, const char* s)
{
    const auto& table = *static_cast<const std::array<char16_t, (kLastLead - kFirstLead + 1) * kTrails>*>(data);
    const int lead = static_cast<unsigned char>(s[0]), trail = static_cast<unsigned char>(s[1]);
    // Only the trail needs a check, as the map announces pairs just for leads 0x81 to 0xFE. Bytes
    // B0 A1 give index 47 * 191 + 97 = 9074.
    if (trail < kFirstTrail || trail > kLastTrail)
        return 0xFFFD;
    return table[size_t((lead - kFirstLead) * kTrails + (trail - kFirstTrail))];
}

bool isGbkName(const XML_Char* name)
{
    for (const char* known : {"GBK", "GB2312", "GB_2312-80", "CP936", "MS936", "WINDOWS-936", "GB18030"})
        if (strcasecmp(name, known) == 0)
            return true;
    return false;
}

int onUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    if (!name || !isGbkName(name))
        return XML_STATUS_ERROR;
    // Expat reads a value of 0 or more as the character itself, -1 as an invalid byte and -2 as
    // the start of a two-byte sequence.
    for (int b = 0; b < 256; ++b)
        info->map[b] = b < 0x80 ? b : b == 0x80 ? 0x20AC : b == 0xFF ? -1 : -2;
    // The cast only fits expat's void pointer: convertPair reads the table as const. Being static,
    // it needs no release function.
    info->data = const_cast<void*>(static_cast<const void*>(&pairTable()));
    info->convert = convertPair;
    info->release = nullptr;
    return XML_STATUS_OK;
}

} // namespace

void acceptGbk(XML_Parser parser)
{
    // Must be called before parsing starts, since expat asks for the encoding when it meets the
    // declaration.
    XML_SetUnknownEncodingHandler(parser, onUnknownEncoding, nullptr);
}

} // namespace platform
