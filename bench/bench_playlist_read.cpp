// What reading a playlist costs in memory, against the size of its file: the worker's whole path
// from the file to the loader's list (read under the cap, sniffed, parsed, grouped, laid out as
// entries), for a real-sized list of 400,000 channels (about 70 MB as M3U), the same list in the
// TXT form TV boxes use, and 50 MB of random text that is no playlist. Resident memory is measured as the growth of the peak (VmHWM, reset
// before each case) over what was resident before it.
//
// Run from a Release or RelWithDebInfo build: build/bench/bench_playlist_read [channels]
#include "channels/playlist/M3uPlaylist.h"
#include "channels/playlist/PlaylistRead.h"
#include "channels/playlist/PlaylistSniff.h"
#include "channels/playlist/PlaylistSource.h"
#include "platform/net/SourceReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void writePlaylist(const QString& path, int channels)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray chunk = "#EXTM3U url-tvg=\"http://127.0.0.1:9/guide.xml.gz\"\n";
    for (int i = 0; i < channels; ++i) {
        chunk += QStringLiteral("#EXTINF:-1 tvg-id=\"ch%1.tv\" tvg-name=\"频道 %1\" tvg-logo=\"http://127.0.0.1:9/logo/%1.png\" "
                                "group-title=\"分组 %2\",频道 %1\nhttp://127.0.0.1:9/live/%1.m3u8\n")
                     .arg(i)
                     .arg(i % 200)
                     .toUtf8();
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
}

// The same channels as writePlaylist in the TXT form: each group's line, then its channels.
void writeTxtPlaylist(const QString& path, int channels)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray chunk;
    for (int group = 0; group < std::min(channels, 200); ++group) {
        chunk += QStringLiteral("分组 %1,#genre#\n").arg(group).toUtf8();
        for (int i = group; i < channels; i += 200) {
            chunk += QStringLiteral("频道 %1,http://127.0.0.1:9/live/%1.m3u8\n").arg(i).toUtf8();
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
    }
    file.write(chunk);
}

void writeRandomText(const QString& path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-/";
    QByteArray line;
    QRandomGenerator random(7);
    for (qint64 written = 0; written < bytes; written += line.size()) {
        line.clear();
        const int length = 20 + int(random.bounded(100));
        for (int i = 0; i < length; ++i)
            line += letters[random.bounded(int(sizeof letters - 1))];
        line += '\n';
        file.write(line);
    }
}

// The loader's worker, from the file to its list of entries: the text goes once parsed (and
// kept in the cache), before the entries are laid out.
size_t readAsTheLoaderDoes(const QString& path)
{
    platform::HttpOptions options;
    options.maxBodyBytes = 128 * 1024 * 1024;
    platform::SourceBytes source = platform::readSource(path, options, nullptr);
    if (channels::sniffPlaylist(source.bytes) != channels::PlaylistSniff::Playlist)
        return 0;
    const channels::Playlist playlist = channels::readPlaylist(source.bytes, platform::sourceAddress(path));
    source.bytes = QByteArray();
    std::printf("  parsed: %zu channels, %.1f MB resident\n", playlist.channels.size(), double(statusKb("VmRSS:")) / 1024);
    return channels::playlistEntries(playlist, channels::groupPlaylist(playlist)).size();
}

void measure(const char* what, const QString& path)
{
    const qint64 fileKb = QFile(path).size() / 1024;
    resetPeak();
    const qint64 before = statusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const size_t entries = readAsTheLoaderDoes(path);
    const qint64 grew = statusKb("VmHWM:") - before;
    std::printf("%-28s file %7.1f MB  entries %7zu  %6.2f s  peak growth %7.1f MB  = %.2f x the file\n", what,
                double(fileKb) / 1024, entries, double(timer.elapsed()) / 1000, double(grew) / 1024,
                double(grew) / double(std::max<qint64>(fileKb, 1)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int channels = argc > 1 ? std::atoi(argv[1]) : 400'000;
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("big.m3u")), txt = dir.filePath(QStringLiteral("big.txt")),
                  text = dir.filePath(QStringLiteral("random.txt"));
    writePlaylist(list, channels);
    writeTxtPlaylist(txt, channels);
    writeRandomText(text, 50LL * 1024 * 1024);
    measure("random text, no playlist", text);
    measure("playlist", list);
    measure("playlist, TXT form", txt);
    return 0;
}
