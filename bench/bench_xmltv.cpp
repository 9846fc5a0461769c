// A large aggregated XMLTV guide (10,000 channels x 7 days x 24 programmes, gzip) read for 1,000
// playlist channels, next to `xmllint --stream` reading the same file, in the same run:
//
//   (a) xmllint --stream --noout guide.xml.gz   wall time: a streaming parse and nothing more
//   (b) the file read on a worker thread        wall time to a ready guide (as the guide loader
//                                               reads a local file: 256 KiB pieces into XmltvReader)
//   (c) resident memory of the process          growth while loading (VmHWM peak over VmRSS before)
//   (d) the UI thread                           longest gap between ticks of a 10 ms timer meanwhile
//   (e) the guide merged as two of one source    time and resident memory of the merge
//
// Run from a Release or RelWithDebInfo build: build/bench/bench_xmltv [channels] [keep-dir]
// (the file is written to a temporary directory, about 300 MB before gzip).
#include "channels/xmltv/XmltvGuideMerge.h"
#include "channels/xmltv/XmltvReader.h"
#include "platform/files/FileReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr int kDays = 7;
constexpr int kPerDay = 24;
constexpr int kWantedEvery = 10;    // one playlist channel for every tenth guide channel

// A guide channel's id and names, as aggregators write them.
QByteArray channelId(int i)
{
    return QByteArray("ch") + QByteArray::number(i).rightJustified(5, '0');
}
QByteArray channelName(int i)
{
    return QByteArray("频道 ") + QByteArray::number(i);
}

// Grouped by channel, one programme an hour from three days back, with two titles and a
// description: about 180 bytes each.
bool writeGuide(const QString& path, int channels, qint64 now, qint64* xmlBytes)
{
    gzFile out = gzopen(QFile::encodeName(path).constData(), "wb6");
    if (!out)
        return false;
    gzbuffer(out, 1 << 20);
    qint64 written = 0;
    auto put = [&](const QByteArray& b) {
        gzwrite(out, b.constData(), unsigned(b.size()));
        written += b.size();
    };
    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
        "<tv generator-info-name=\"bench\">\n");
    for (int c = 0; c < channels; ++c)
        put("  <channel id=\"" + channelId(c) + "\">\n    <display-name lang=\"zh\">" + channelName(c)
            + "</display-name>\n    <display-name lang=\"en\">Channel " + QByteArray::number(c)
            + "</display-name>\n  </channel>\n");

    const QTimeZone china = QTimeZone(8 * 3600);
    const qint64 first = now - now % 3600 - 3 * 86400;
    QByteArrayList times;
    for (int h = 0; h <= kDays * kPerDay; ++h)
        times << QDateTime::fromSecsSinceEpoch(first + h * 3600, china).toString(u"yyyyMMddHHmmss").toLatin1() + " +0800";
    // Descriptions of varied characters, so that the file compresses about as real guides do.
    quint32 random = 1;
    auto description = [&] {
        QString d;
        for (int i = 0; i < 5; ++i) {
            random = random * 1664525u + 1013904223u;
            d += QChar(char16_t(0x4E00 + (random >> 16) % 3000));
        }
        return d.toUtf8();
    };
    QByteArray block;
    for (int c = 0; c < channels; ++c) {
        const QByteArray id = channelId(c);
        block.clear();
        for (int h = 0; h < kDays * kPerDay; ++h) {
            const QByteArray n = QByteArray::number(h);
            block += "<programme start=\"" + times[h] + "\" stop=\"" + times[h + 1] + "\" channel=\"" + id
                     + "\"><title lang=\"zh\">节目 " + n + "</title><title lang=\"en\">Show " + n
                     + "</title><desc>" + description() + "</desc></programme>\n";
        }
        put(block);
    }
    put("</tv>\n");
    *xmlBytes = written;
    return gzclose(out) == Z_OK;
}

// A line of /proc/self/status in kB.
qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resets VmHWM to the present VmRSS, so that the peak measured is the load's own.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void row(const char* what, double value, const char* unit, const char* target, bool met)
{
    std::printf("  %-36s %10.1f %-3s  %-22s %s\n", what, value, unit, target, met ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int channels = argc > 1 ? std::max(10, atoi(argv[1])) : 10000;
    QTemporaryDir temporary;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    const QString path = dir + QStringLiteral("/guide.xml.gz");
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    std::printf("writing %d channels x %d days x %d programmes to %s ...\n", channels, kDays, kPerDay, qPrintable(path));
    qint64 xmlBytes = 0;
    if (!writeGuide(path, channels, now, &xmlBytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("  %.1f MB of XML, %.1f MB gzip\n", xmlBytes / 1e6, QFile(path).size() / 1e6);

    std::vector<channels::GuideChannel> wanted;
    for (int c = 0; c < channels; c += kWantedEvery) {
        // Half by tvg-id, half by display name alone.
        if ((c / kWantedEvery) % 2 == 0)
            wanted.push_back({QString::fromLatin1(channelId(c)), QStringLiteral("playlist %1").arg(c)});
        else
            wanted.push_back({QString(), QString::fromUtf8(channelName(c))});
    }

    // (a) xmllint, from the page cache like the load after it.
    QElapsedTimer clock;
    clock.start();
    const int lint = QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
    const double lintSeconds = clock.nsecsElapsed() / 1e9;
    if (lint != 0)
        std::fprintf(stderr, "xmllint exited with %d\n", lint);

    // (b)-(d): the load on a worker while the main thread runs its event loop.
    const qint64 rssBefore = statusKb("VmRSS:");
    resetPeak();
    qint64 rssPeak = rssBefore;
    std::shared_ptr<const channels::XmltvGuide> guide;
    QString error;
    std::atomic<bool> done{false};
    double loadSeconds = 0;
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
        rssPeak = std::max(rssPeak, statusKb("VmRSS:"));
        if (done)
            app.quit();
    });
    clock.restart();
    std::thread worker([&] {
        channels::XmltvReader reader(wanted, channels::GuideWindow::around(now));
        const QString stopped = platform::readFilePieces(
            path, nullptr, [&](const char* data, size_t size) { return reader.feed(data, size); });
        if (stopped.isEmpty())
            reader.finish();
        else
            reader.abandon(stopped);
        guide = reader.guide();
        error = reader.error();
        loadSeconds = clock.nsecsElapsed() / 1e9;
        done = true;
    });
    sinceTick.start();
    tick.start();
    app.exec();
    worker.join();
    rssPeak = std::max(rssPeak, statusKb("VmHWM:"));
    const double growthMb = (rssPeak - rssBefore) / 1024.0;

    size_t withProgrammes = 0;
    for (const channels::GuideChannel& c : wanted)
        withProgrammes += guide->programmesOf(c.tvgId, c.name).empty() ? 0 : 1;
    std::printf("guide: %zu programmes for %zu of %zu playlist channels%s%s\n", guide->programmeCount(),
                withProgrammes, wanted.size(), error.isEmpty() ? "" : ", error: ", qPrintable(error));
    // Every channel is listed for a person to choose from: its bytes kept and the time to hand
    // them over as texts (what the dialog asks for).
    clock.restart();
    const size_t listed = guide->listedChannels().size();
    std::printf("listed: %zu channels in %.1f KB, handed over in %.1f ms\n", listed,
                guide->listedBytes() / 1024.0, clock.nsecsElapsed() / 1e6);

    // (e) The guide as two guides of one source, the second an hour off: the merge copies each
    // channel's programmes once, from the first guide that has them.
    const qint64 rssBeforeMerge = statusKb("VmRSS:");
    clock.restart();
    channels::XmltvGuideMerge merge(wanted);
    merge.add(1, guide, 3600);
    merge.add(0, guide);
    const double mergeMs = clock.nsecsElapsed() / 1e6;
    const double mergeMb = (statusKb("VmRSS:") - rssBeforeMerge) / 1024.0;
    std::printf("merged: %zu programmes\n", merge.guide()->programmeCount());

    std::printf("\n  %-36s %14s  %-22s\n", "measure", "value", "target");
    row("(a) xmllint --stream --noout", lintSeconds, "s", "", true);
    row("(b) guide file read to a ready guide", loadSeconds, "s", "<= 1.5 x xmllint", loadSeconds <= 1.5 * lintSeconds);
    std::printf("  %-36s %10.2f x\n", "    (b) / (a)", loadSeconds / lintSeconds);
    row("(c) resident memory growth", growthMb, "MB", "<= 150 MB", growthMb <= 150);
    row("(d) longest UI-thread gap", double(longestGapMs), "ms", "<= 50 ms", longestGapMs <= 50);
    row("(e) two guides merged, on a worker", mergeMs, "ms", "", true);
    row("    resident memory growth", mergeMb, "MB", "", true);
    return error.isEmpty() ? 0 : 1;
}
