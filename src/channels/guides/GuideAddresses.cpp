#include "channels/guides/GuideAddresses.h"

#include <QSet>

namespace channels {

std::vector<GuideAddress> guideAddressesOf(const QString& personGuide, const QStringList& named, const QUrl& base,
                                           bool namedByDownload)
{
    std::vector<GuideAddress> out;
    QSet<QString> seen;
    const auto add = [&](const QString& address, bool webOnly) {
        if (!address.isEmpty() && !seen.contains(address)) {
            seen.insert(address);
            out.push_back({address, webOnly});
        }
    };
    add(personGuide.trimmed(), false);
    for (const QString& name : named) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            add(base.resolved(QUrl(trimmed)).toString(), namedByDownload);
    }
    return out;
}

} // namespace channels
