/*
 * Splits the flags into arguments, merges the features into one --disable-features list and joins
 * everything again with single spaces.
 */
#include "platform/web/ChromiumFlags.h"

namespace platform {

QByteArray withFeaturesDisabled(const QByteArray& flags, const QByteArrayList& features)
{
    static const QByteArray disable = QByteArrayLiteral("--disable-features=");
    QByteArrayList arguments = flags.split(' ');
    arguments.removeAll(QByteArray());
    qsizetype last = -1;
    // The last list is the one extended: `--a --disable-features=X` with features X and Y becomes
    // `--a --disable-features=X,Y`; earlier lists stay as they are.
    for (qsizetype i = 0; i < arguments.size(); ++i)
        if (arguments[i].startsWith(disable))
            last = i;
    if (last < 0) {
        arguments.append(disable);
        last = arguments.size() - 1;
    }
    QByteArrayList listed = arguments[last].mid(disable.size()).split(',');
    listed.removeAll(QByteArray());
    for (const QByteArray& feature : features)
        if (!listed.contains(feature))
            listed.append(feature);
    arguments[last] = disable + listed.join(',');
    return arguments.join(' ');
}

} // namespace platform
