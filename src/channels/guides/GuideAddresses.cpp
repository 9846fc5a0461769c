/*
 * Builds the ordered list of guides for a playlist source, the person's own first, dropping empty
 * addresses and exact repeats.
 */
#include "channels/guides/GuideAddresses.h"

#include <QSet>

namespace channels {

std::vector<GuideAddress> guideAddressesOf(const GuideAddress& person, const QStringList& named, const QUrl& base,
                                           bool namedByDownload)
{
    std::vector<GuideAddress> out;
    QSet<QString> seen;
    const auto add = [&](GuideAddress guide) {
        if (!guide.address.isEmpty() && !seen.contains(guide.address)) {
            seen.insert(guide.address);
            out.push_back(std::move(guide));
        }
    };
    add({person.address.trimmed(), false, person.shiftSeconds});
    for (const QString& name : named) {
        const QString trimmed = name.trimmed();
        // No shift is given here, so shiftSeconds stays 0: the person's shift goes with the
        // person's guide alone.
        if (!trimmed.isEmpty())
            add({base.resolved(QUrl(trimmed)).toString(), namedByDownload});
    }
    return out;
}

} // namespace channels
