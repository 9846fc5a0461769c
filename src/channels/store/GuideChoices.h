#pragma once
// The guide channels a person chose by hand for the channels of a playlist source, where the
// guides' own names and ids do not find them. Kept per source in a JSON file under the data
// folder (see JsonFile): a choice changes memory at once and is written behind.

#include "channels/store/JsonFile.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace channels::store {

// A guide channel: its id in the guides, and its display name (what a DIYP server is asked by).
struct GuideChoice {
    QString id;
    QString name;
    bool operator==(const GuideChoice&) const = default;
};
// By the playlist channel's name.
using GuideChoices = QHash<QString, GuideChoice>;

class GuideChoiceStore {
public:
    explicit GuideChoiceStore(const QString& file);
    void setProblemHandler(ReadProblemHandler handler) { file_.setProblemHandler(std::move(handler)); }
    void setWriteProblemHandler(std::function<void(const QString&)> handler)
    {
        file_.setWriteProblemHandler(std::move(handler));
    }

    GuideChoices of(const QString& sourceKey) const;
    // The channel's guide channel becomes choice; nullopt forgets it. False, changing nothing,
    // when the file is there but cannot be read.
    bool choose(const QString& sourceKey, const QString& channel, const std::optional<GuideChoice>& choice,
                QString* error = nullptr);
    void flush() { file_.flush(); }

private:
    JsonFile file_;
};

} // namespace channels::store
