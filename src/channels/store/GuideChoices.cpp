/*
 * Turns the choices kept per source in a JSON file into a hash and back, leaving memory and late
 * writing to JsonFile.
 */
#include "channels/store/GuideChoices.h"

namespace channels::store {

namespace {

// {"sources": {"<source key>": {"<channel name>": {"id": "…", "name": "…"}, …}}}
const QString sourcesKey = QStringLiteral("sources");
const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");

} // namespace

GuideChoiceStore::GuideChoiceStore(const QString& file) : file_(file) {}

GuideChoices GuideChoiceStore::of(const QString& sourceKey) const
{
    GuideChoices choices;
    // A level that is missing or not an object reads as an empty one, so an unknown source gives
    // no choices.
    const QJsonObject channels = file_.read().value(sourcesKey).toObject().value(sourceKey).toObject();
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        const QJsonObject choice = it.value().toObject();
        const QString id = choice.value(idKey).toString();
        if (!it.key().isEmpty() && !id.isEmpty())   // an entry without an id chooses nothing
            choices.insert(it.key(), {id, choice.value(nameKey).toString()});
    }
    return choices;
}

bool GuideChoiceStore::choose(const QString& sourceKey, const QString& channel,
                              const std::optional<GuideChoice>& choice, QString* error)
{
    // The change runs now on the memory and again later on the worker, when the caller's arguments
    // may be gone, so it captures copies; setting or removing an entry twice ends the same.
    return file_.updateLater(
        [sourceKey, channel, choice](QJsonObject& root) {
            // toObject gives copies, so the changed objects are put back from the inside out.
            QJsonObject sources = root.value(sourcesKey).toObject();
            QJsonObject channels = sources.value(sourceKey).toObject();
            if (choice)
                channels.insert(channel, QJsonObject{{idKey, choice->id}, {nameKey, choice->name}});
            else
                channels.remove(channel);
            // Forgetting a source's last choice drops its key too.
            if (channels.isEmpty())
                sources.remove(sourceKey);
            else
                sources.insert(sourceKey, channels);
            root.insert(sourcesKey, sources);
        },
        error);
}

} // namespace channels::store
