/*
 * Tells DIYP guide addresses from XMLTV ones by their {name} or {date} placeholder, and builds the
 * request for one channel and day. The placeholders must survive resolving against the playlist,
 * because diypRequestAddress fills them afterwards. An address without either gets ch and date
 * query parameters instead.
 */
#include "channels/guides/DiypAddress.h"

#include <QStringList>
#include <QUrl>

namespace channels {

namespace {

const QString namePlaceholder = QStringLiteral("{name}");
const QString datePlaceholder = QStringLiteral("{date}");

QString queryValue(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString dayText(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The query key of one "key=value" piece, as written.
QStringView keyOf(QStringView piece)
{
    const qsizetype equals = piece.indexOf(u'=');
    return equals < 0 ? piece : piece.first(equals);
}

QString withChannelQuery(const QString& address, const QString& channelName, QDate day)
{
    // The fragment is cut first, so a question mark inside it is not taken for the start of the
    // query, and it is not put back.
    const qsizetype hash = address.indexOf(u'#');
    const QString beforeFragment = hash < 0 ? address : address.left(hash);
    const qsizetype question = beforeFragment.indexOf(u'?');
    const QString base = question < 0 ? beforeFragment : beforeFragment.left(question);

    QStringList pieces;
    if (question >= 0) {
        for (const QString& piece : beforeFragment.mid(question + 1).split(u'&', Qt::SkipEmptyParts)) {
            const QStringView key = keyOf(piece);
            // Old ch and date values are dropped so that each key appears once:
            // guide?ch=A&lang=zh#top asked for CCTV1 becomes guide?lang=zh&ch=CCTV1&date= followed
            // by the day.
            if (key != u"ch" && key != u"date")
                pieces.append(piece);
        }
    }
    pieces.append(QStringLiteral("ch=") + queryValue(channelName));
    pieces.append(QStringLiteral("date=") + dayText(day));
    return base + u'?' + pieces.join(u'&');
}

} // namespace

bool isDiypAddress(const QString& address)
{
    return address.contains(namePlaceholder) || address.contains(datePlaceholder);
}

QString diypGuideOf(const QString& personGuide, const QStringList& playlistGuides)
{
    // The person's own guide settles the matter: when it is not a DIYP address the result is
    // empty, and the playlist's guides are not consulted.
    if (!personGuide.isEmpty())
        return isDiypAddress(personGuide) ? personGuide : QString();
    for (const QString& address : playlistGuides)
        if (isDiypAddress(address))
            return address.trimmed();
    return {};
}

QString resolvedDiypAddress(const QString& address, const QUrl& playlist)
{
    const QString nameMark = QStringLiteral("diyp-placeholder-name");
    const QString dateMark = QStringLiteral("diyp-placeholder-date");
    QString marked = address.trimmed();
    // Plain letters and hyphens pass through QUrl unchanged, whereas braces can come back
    // percent-encoded and isDiypAddress would no longer find them.
    marked.replace(namePlaceholder, nameMark).replace(datePlaceholder, dateMark);
    QString resolved = playlist.resolved(QUrl(marked)).toString();
    return resolved.replace(nameMark, namePlaceholder).replace(dateMark, datePlaceholder);
}

QStringList xmltvGuideAddresses(const QStringList& addresses)
{
    QStringList xmltv;
    for (const QString& address : addresses)
        if (!isDiypAddress(address))
            xmltv.append(address);
    return xmltv;
}

QString diypRequestAddress(const QString& address, const QString& channelName, QDate day)
{
    if (!isDiypAddress(address))
        return withChannelQuery(address, channelName, day);
    QString filled = address;
    // The name goes in percent-encoded, braces included, so a channel name that itself contains
    // {date} is not filled by the next replacement.
    filled.replace(namePlaceholder, queryValue(channelName));
    filled.replace(datePlaceholder, dayText(day));
    return filled;
}

} // namespace channels
