#include "channels/store/Settings.h"

#include "platform/SafeFile.h"

#include <QFileInfo>
#include <QSettings>

namespace channels::store {

namespace {

const QString sourcesArray = QStringLiteral("sources");
const QString currentKey = QStringLiteral("sources/current");
const QString resumeKey = QStringLiteral("player/resume");
const QString volumeKey = QStringLiteral("player/volume");
const QString mutedKey = QStringLiteral("player/muted");
const QString geometryKey = QStringLiteral("window/geometry");

constexpr int defaultVolume = 100;

QString kindName(ChannelSource::Kind kind)
{
    return kind == ChannelSource::Kind::Service ? QStringLiteral("service") : QStringLiteral("playlist");
}

std::unique_ptr<QSettings> openSettings(const QString& file)
{
    auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    settings->allKeys();   // the file is read on first use; its status tells only after that
    if (settings->status() != QSettings::FormatError)
        return settings;
    settings.reset();
    platform::setFileAside(file, QStringLiteral("not a settings file"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

Settings::Settings(const QString& file) : settings_(openSettings(file)) {}

Settings::~Settings() = default;

QList<ChannelSource> Settings::sources() const
{
    QList<ChannelSource> sources;
    const int count = settings_->beginReadArray(sourcesArray);
    for (int i = 0; i < count; ++i) {
        settings_->setArrayIndex(i);
        const QString kind = settings_->value(QStringLiteral("kind")).toString();
        ChannelSource source;
        if (kind == kindName(ChannelSource::Kind::Service))
            source.kind = ChannelSource::Kind::Service;
        else if (kind == kindName(ChannelSource::Kind::Playlist))
            source.kind = ChannelSource::Kind::Playlist;
        else
            continue;   // written by a later version, or by hand: skipped, not guessed
        source.address = settings_->value(QStringLiteral("address")).toString();
        source.guideAddress = settings_->value(QStringLiteral("guide")).toString();
        source.title = settings_->value(QStringLiteral("title")).toString();
        if (!source.address.isEmpty() && indexOfSource(sources, source.key()) < 0)
            sources << source;
    }
    settings_->endArray();
    return sources;
}

void Settings::setSources(const QList<ChannelSource>& sources)
{
    settings_->remove(sourcesArray + QStringLiteral("/size"));
    settings_->beginWriteArray(sourcesArray, int(sources.size()));
    for (int i = 0; i < sources.size(); ++i) {
        settings_->setArrayIndex(i);
        settings_->setValue(QStringLiteral("kind"), kindName(sources[i].kind));
        settings_->setValue(QStringLiteral("address"), sources[i].address);
        settings_->setValue(QStringLiteral("guide"), sources[i].guideAddress);
        settings_->setValue(QStringLiteral("title"), sources[i].title);
    }
    settings_->endArray();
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

int Settings::volume() const
{
    bool ok = false;
    const int level = settings_->value(volumeKey, defaultVolume).toInt(&ok);
    return ok && level >= 0 && level <= 100 ? level : defaultVolume;
}

void Settings::setVolume(int level)
{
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
    settings_->sync();
    if (settings_->status() == QSettings::NoError)
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1").arg(settings_->fileName());
    return false;
}

} // namespace channels::store
