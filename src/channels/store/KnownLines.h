#pragma once
// What the last plays of a channel found out about its lines, by address (a list may reorder or
// drop lines between updates; an address stays what it is).

#include <QString>
#include <QStringList>

namespace channels::store {

struct KnownLines {
    QString worked;        // the line that played last; empty when none did
    QStringList failed;    // the lines that failed and have not played since

    bool isEmpty() const { return worked.isEmpty() && failed.isEmpty(); }
    friend bool operator==(const KnownLines&, const KnownLines&) = default;
};

} // namespace channels::store
