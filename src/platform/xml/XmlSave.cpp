// Saving a document to a file: the whole of it, or nothing in place of an earlier file.
#include "Xml.h"

#include "XmlDocumentData.h"
#include "XmlTree.h"

#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

struct FileWriter : pugi::xml_writer {
    QIODevice* file;
    explicit FileWriter(QIODevice* f) : file(f) {}
    void write(const void* data, size_t size) override
    {
        file->write(static_cast<const char*>(data), static_cast<qint64>(size));
    }
};

template<typename File>
void writeDocument(File& file, const pugi::xml_node& root)
{
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (root) {
        FileWriter out(&file);
        root.print(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    }
}

// A device or a pipe (/dev/null, /dev/stdout) is written to as it is: renaming a file over it
// would replace the device. A file is written to a temporary file and renamed over the target,
// so that a failed write never leaves a half file in place of an earlier good one.
bool writeFile(const QString& path, const pugi::xml_node& root, QString& error)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
            return false;
        }
        writeDocument(file, root);
        error = file.errorString();
        return file.error() == QFileDevice::NoError;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    writeDocument(file, root);
    if (file.commit())
        return true;
    error = file.errorString();
    return false;
}

} // namespace

bool XmlDocument::save(const QString& path, QString* error) const
{
    // The reason goes back to the caller, who knows what the file was and tells the fault once.
    QString reason;
    const bool saved = writeFile(path, d_->root, reason);
    if (error)
        *error = saved ? QString() : reason;
    return saved;
}

} // namespace platform
