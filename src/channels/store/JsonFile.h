#pragma once
// A JSON object kept in one file that two running windows may change at the same time. Every
// change reads the file afresh, applies itself and writes the whole file back under a lock, so
// neither window loses the other's change; a file that is not a JSON object is set aside (and
// logged) instead of being overwritten, and reads as empty.

#include <QJsonObject>
#include <QString>

#include <functional>

namespace channels::store {

class JsonFile {
public:
    explicit JsonFile(QString path);

    const QString& path() const { return path_; }

    // The object in the file; empty when there is none or it was damaged.
    QJsonObject read() const;

    // Reads, lets change edit the object, writes it back, all under the lock. False (with the
    // reason) when the lock could not be had or the file not written: the file is then unchanged.
    bool update(const std::function<void(QJsonObject&)>& change, QString* error = nullptr);

private:
    QJsonObject readUnlocked() const;

    QString path_;
};

} // namespace channels::store
