// tv-demo-streams --ffmpeg PROGRAM --out DIR [--seconds N]: makes the demo playlist's live test
// streams with ffmpeg, at build time. Each channel gets DIR/<id>/: a loop of N seconds (default
// 30) cut into 2-second H.264/AAC MPEG-TS segments and ffmpeg's index.m3u8 naming them, which
// the demo service serves as a never-ending live stream. The picture shows the channel's name
// and a running clock over a moving test pattern; the sound is a tone of the channel's own.
// A channel's directory appears only once it is complete. Two more show what else real lists
// hold: DIR/ac3/ (the same HLS form with AC-3 sound) and DIR/dash/ (a DASH presentation,
// manifest.mpd with fragmented MP4 segments).

#include "IptvCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int segmentSeconds = 2;
constexpr int framesPerSecond = 25;

enum class Form { Hls, HlsAc3, Dash };

QStringList output(Form form);

QStringList ffmpegArguments(const demo::IptvChannel& channel, int seconds, Form form)
{
    const QString banner = QStringLiteral("0x%1@0.85").arg(channel.colour & 0xffffff, 6, 16, QLatin1Char('0'));
    // The name comes from a file: drawtext's own escaping rules then never meet its text.
    const QString filter = QStringLiteral(
        "drawbox=x=0:y=0:w=iw:h=58:color=%1:t=fill,"
        "drawtext=textfile=name.txt:font='WenQuanYi Zen Hei':fontsize=22:fontcolor=white:x=10:y=6,"
        "drawtext=text='%{pts\\:hms}':font='DejaVu Sans Mono':fontsize=16:fontcolor=white:x=10:y=36")
                               .arg(banner);
    QStringList arguments = {
        QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-nostdin"), QStringLiteral("-y"),
        QStringLiteral("-f"), QStringLiteral("lavfi"),
        QStringLiteral("-i"), QStringLiteral("testsrc2=size=320x180:rate=%1").arg(framesPerSecond),
        QStringLiteral("-f"), QStringLiteral("lavfi"),
        QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:sample_rate=44100").arg(channel.toneHz),
        QStringLiteral("-t"), QString::number(seconds),
        QStringLiteral("-vf"), filter,
        // A key frame opens every segment, so each segment starts cleanly after a wrap.
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
        QStringLiteral("-profile:v"), QStringLiteral("main"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-g"), QString::number(segmentSeconds * framesPerSecond),
        QStringLiteral("-keyint_min"), QString::number(segmentSeconds * framesPerSecond),
        QStringLiteral("-sc_threshold"), QStringLiteral("0"),
        QStringLiteral("-c:a"), form == Form::HlsAc3 ? QStringLiteral("ac3") : QStringLiteral("aac"),
        QStringLiteral("-b:a"), form == Form::HlsAc3 ? QStringLiteral("96k") : QStringLiteral("64k"),
        QStringLiteral("-ac"), QStringLiteral("2"),
    };
    return arguments + output(form);
}

QStringList output(Form form)
{
    if (form == Form::Dash)
        return {QStringLiteral("-f"), QStringLiteral("dash"), QStringLiteral("-seg_duration"), QString::number(segmentSeconds),
                QStringLiteral("-use_template"), QStringLiteral("1"), QStringLiteral("-use_timeline"), QStringLiteral("0"),
                QStringLiteral("manifest.mpd")};
    return {QStringLiteral("-f"), QStringLiteral("hls"), QStringLiteral("-hls_time"), QString::number(segmentSeconds),
            QStringLiteral("-hls_list_size"), QStringLiteral("0"), QStringLiteral("-hls_playlist_type"), QStringLiteral("vod"),
            QStringLiteral("-hls_segment_filename"), QStringLiteral("seg%03d.ts"),
            QStringLiteral("index.m3u8")};
}

bool makeStream(const QString& ffmpeg, const QDir& out, const demo::IptvChannel& channel, int seconds,
                Form form = Form::Hls, const QString& directory = {})
{
    const QString id = directory.isEmpty() ? channel.id : directory;
    const QString work = out.filePath(id + QStringLiteral(".partial"));
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work))
        return false;
    QFile name(QDir(work).filePath(QStringLiteral("name.txt")));
    if (!name.open(QIODevice::WriteOnly) || name.write(channel.name.toUtf8()) < 0)
        return false;
    name.close();

    QProcess process;
    process.setWorkingDirectory(work);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(ffmpeg, ffmpegArguments(channel, seconds, form));
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "tv-demo-streams: ffmpeg failed for %s\n", qPrintable(id));
        return false;
    }
    const QString done = out.filePath(id);
    QDir(done).removeRecursively();
    return QDir().rename(work, done);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString ffmpeg, out;
    int seconds = 30;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--ffmpeg")
            ffmpeg = args[i + 1];
        else if (args[i] == u"--out")
            out = args[i + 1];
        else if (args[i] == u"--seconds")
            seconds = args[i + 1].toInt();
    }
    if (ffmpeg.isEmpty() || out.isEmpty() || seconds < segmentSeconds || (args.size() - 1) % 2 != 0) {
        std::fprintf(stderr, "usage: tv-demo-streams --ffmpeg PROGRAM --out DIR [--seconds N]\n");
        return 2;
    }
    if (!QDir().mkpath(out))
        return 1;
    for (const demo::IptvChannel& channel : demo::iptvChannels()) {
        if (!makeStream(ffmpeg, QDir(out), channel, seconds))
            return 1;
    }
    const QList<demo::IptvChannel>& channels = demo::iptvChannels();
    if (!makeStream(ffmpeg, QDir(out), channels[0], seconds, Form::HlsAc3, QStringLiteral("ac3"))
        || !makeStream(ffmpeg, QDir(out), channels[1], seconds, Form::Dash, QStringLiteral("dash")))
        return 1;
    return 0;
}
