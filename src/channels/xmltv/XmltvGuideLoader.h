#pragma once
// An XMLTV guide loaded from where a playlist names it: an http or https address, streamed, or a
// local file, read in pieces. Blocking; meant for a worker thread.

#include "channels/xmltv/XmltvGuide.h"
#include "channels/xmltv/XmltvReader.h"
#include "platform/net/Http.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace channels {

struct LoadedGuide {
    // Never null: on a fault it holds what was read before it (maybe nothing).
    std::shared_ptr<const XmltvGuide> guide;
    QString error;              // empty when the whole guide was read
    // Asked conditionally (options.ifNoneMatch, ifModifiedSince), the server said the version
    // asked about stands: nothing was read and guide is empty, without an error.
    bool notModified = false;
    QByteArray etag, lastModified;   // the download's validators, for the next conditional read
    // The address answered as a DIYP guide server does (a JSON object with "epg_data"): it is
    // one, asked a channel's day at a time, and guide is empty.
    bool diypAnswer = false;
};

// Where a guide may be read from. An address that came with downloaded content (a playlist's
// url-tvg fetched from the web) must not reach the user's files: WebOnly refuses local paths.
enum class GuideSources { WebAndFiles, WebOnly };

// source: "http://…" or "https://…" (downloaded with options; other schemes are refused), a
// "file:" address or a local path (only a regular file: not a device or a pipe). progress gets the
// bytes of the source read so far and its size (-1 when unknown), a few times a second at most
// and once at the end. Setting *cancel stops the load soon after, with the error "cancelled".
LoadedGuide loadXmltvGuide(const QString& source, std::vector<GuideChannel> wanted, qint64 now,
                           const platform::HttpOptions& options = {}, const std::atomic<bool>* cancel = nullptr,
                           std::function<void(qint64 done, qint64 total)> progress = {},
                           GuideSources sources = GuideSources::WebAndFiles, const XmltvLimits& limits = {});

} // namespace channels
