/*
 * Keeps the values in one QSettings object over an INI file and gives typed access to them. The
 * constructor opens the file and, if it does not parse, starts a new one and carries over the
 * sources it could still read. Getters look the key up again at each call and check numbers on the
 * way out, because the file can be edited by hand. Setters change only the QSettings object;
 * save() writes it out at a known moment and reports failure.
 */
#include "channels/store/Settings.h"

#include "platform/files/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace channels::store {

namespace {

const QString sourcesArray = QStringLiteral("sources");
const QString currentKey = QStringLiteral("sources/current");
const QString resumeKey = QStringLiteral("player/resume");
const QString volumeKey = QStringLiteral("player/volume");
const QString lineStartKey = QStringLiteral("player/lineStartSeconds");
const QString mutedKey = QStringLiteral("player/muted");
const QString geometryKey = QStringLiteral("window/geometry");

constexpr int defaultVolume = 100;
constexpr int defaultLineStart = 8;

// The same words serve writing and reading. Changing one makes entries already on disk count as
// unknown, and readSources() drops those.
QString kindName(ChannelSource::Kind kind)
{
    return kind == ChannelSource::Kind::Service ? QStringLiteral("service") : QStringLiteral("playlist");
}

// Also runs on a file that parsed only in part, so each entry is checked by itself and a bad one
// does not end the loop.
QList<ChannelSource> readSources(QSettings& settings)
{
    QList<ChannelSource> sources;
    const int count = settings.beginReadArray(sourcesArray);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString kind = settings.value(QStringLiteral("kind")).toString();
        ChannelSource source;
        if (kind == kindName(ChannelSource::Kind::Service))
            source.kind = ChannelSource::Kind::Service;
        else if (kind == kindName(ChannelSource::Kind::Playlist))
            source.kind = ChannelSource::Kind::Playlist;
        else
            continue;   // written by a later version, or by hand: skipped, not guessed
        source.address = settings.value(QStringLiteral("address")).toString();
        source.guideAddress = settings.value(QStringLiteral("guide")).toString();
        source.title = settings.value(QStringLiteral("title")).toString();
        // A missing or non-numeric shift reads as 0; one out of range moves to the nearer limit.
        source.guideShiftHours = std::clamp(settings.value(QStringLiteral("guideShift")).toInt(), -kMaxGuideShiftHours,
                                            kMaxGuideShiftHours);
        // An entry needs an address, and of entries with the same key() the first one stays.
        if (!source.address.isEmpty() && indexOfSource(sources, source.key()) < 0)
            sources << source;
    }
    // Until the array is closed, QSettings puts its prefix before every key, so later lookups
    // would miss.
    settings.endArray();
    return sources;
}

void writeSources(QSettings& settings, const QList<ChannelSource>& sources)
{
    // Only the size goes, not the whole group: the current source's key lies under the same
    // "sources/" prefix and must survive a new list.
    settings.remove(sourcesArray + QStringLiteral("/size"));
    settings.beginWriteArray(sourcesArray, int(sources.size()));
    for (int i = 0; i < sources.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("kind"), kindName(sources[i].kind));
        settings.setValue(QStringLiteral("address"), sources[i].address);
        settings.setValue(QStringLiteral("guide"), sources[i].guideAddress);
        settings.setValue(QStringLiteral("title"), sources[i].title);
        settings.setValue(QStringLiteral("guideShift"), sources[i].guideShiftHours);
    }
    settings.endArray();
}

} // namespace

Settings::Settings(const QString& file) : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat))
{
    settings_->allKeys();   // the file is read on first use; its status tells only after that
    if (settings_->status() != QSettings::FormatError)
        return;
    // QSettings reads what it can of a damaged file: the sources, which the person would miss
    // most, are kept from it when they are whole; everything else starts from its default.
    const QList<ChannelSource> sources = readSources(*settings_);
    // Read before the reset, while the object that parsed the damaged file still exists.
    const QString current = settings_->value(currentKey).toString();
    settings_.reset();
    setAsideAs_ = platform::setFileAside(file, QStringLiteral("not a settings file"));
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    // Without a name the damaged file was not moved, so nothing is written over it and
    // sourcesSalvaged() stays false.
    if (setAsideAs_.isEmpty() || sources.isEmpty())
        return;
    writeSources(*settings_, sources);
    // The current key is kept only if its source came through too, so it cannot name one that was
    // dropped.
    if (indexOfSource(sources, current) >= 0)
        settings_->setValue(currentKey, current);
    settings_->sync();   // the damaged file set aside, only this copy keeps them
    sourcesSalvaged_ = true;
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the full
// type to delete it.
Settings::~Settings() = default;

QList<ChannelSource> Settings::sources() const
{
    return readSources(*settings_);
}

void Settings::setSources(const QList<ChannelSource>& sources)
{
    writeSources(*settings_, sources);
}

QString Settings::currentSourceKey() const
{
    return settings_->value(currentKey).toString();
}

void Settings::setCurrentSourceKey(const QString& key)
{
    settings_->setValue(currentKey, key);
}

bool Settings::resumeLastChannel() const
{
    return settings_->value(resumeKey, true).toBool();
}

void Settings::setResumeLastChannel(bool on)
{
    settings_->setValue(resumeKey, on);
}

// Both limits count as valid: 3 and 30 are returned as they are, while 2, 45 or "abc" give 8.
int Settings::lineStartSeconds() const
{
    bool ok = false;
    const int seconds = settings_->value(lineStartKey, defaultLineStart).toInt(&ok);
    return ok && seconds >= 3 && seconds <= 30 ? seconds : defaultLineStart;
}

int Settings::volume() const
{
    bool ok = false;
    const int level = settings_->value(volumeKey, defaultVolume).toInt(&ok);
    return ok && level >= 0 && level <= 100 ? level : defaultVolume;
}

void Settings::setVolume(int level)
{
    // Clamped here, whereas volume() falls back to the default: setVolume(-5) stores 0, but a -5
    // written into the file by hand reads as 100.
    settings_->setValue(volumeKey, std::clamp(level, 0, 100));
}

bool Settings::muted() const
{
    return settings_->value(mutedKey, false).toBool();
}

void Settings::setMuted(bool muted)
{
    settings_->setValue(mutedKey, muted);
}

QByteArray Settings::windowGeometry() const
{
    return settings_->value(geometryKey).toByteArray();
}

void Settings::setWindowGeometry(const QByteArray& geometry)
{
    settings_->setValue(geometryKey, geometry);
}

bool Settings::save(QString* error)
{
    // QSettings writes through a link to its target: a link where the file should be is
    // replaced by the file, never followed to wherever it points.
    if (QFileInfo(settings_->fileName()).isSymLink())
        QFile::remove(settings_->fileName());
    // sync() returns nothing, so the status read after it is the only sign of a failed write.
    settings_->sync();
    if (settings_->status() == QSettings::NoError)
        return true;
    if (error)
        *error = QStringLiteral("无法写入 %1").arg(settings_->fileName());
    return false;
}

} // namespace channels::store
