#pragma once
// Files the person would miss if a crash, a full disk or a stranger's bytes spoiled them:
// written whole or not at all, and set aside rather than overwritten when they cannot be read.

#include <QByteArray>
#include <QString>

namespace platform {

// Writes bytes to path through a temporary file in the same folder that replaces the old one
// only once it is complete; the folder is made when missing. A symbolic link at path is replaced,
// never followed. False with the reason when the file could not be written (the old file is
// then left as it was).
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Renames a file the program cannot use to "<path>.damaged-<date>-<time>" beside it, so that
// writing a fresh one does not destroy what the person may want back, and logs why. Returns the
// new name, or an empty string when the file could not be moved (it is then left in place).
QString setFileAside(const QString& path, const QString& why);

} // namespace platform
