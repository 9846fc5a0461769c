#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "tv.instance", QtWarningMsg)

// A hand-over is one line: the source in UTF-8, answered by "ok". Anything longer than a path or
// an address can be is not a hand-over.
constexpr qint64 maxLine = 64 * 1024;
const QByteArray answer = QByteArrayLiteral("ok\n");

QString socketPathFor(const QString& settingsFile)
{
    // The runtime folder is private to the person; the name is short (socket paths are limited
    // to about a hundred bytes) and differs for every settings file.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray hash = QCryptographicHash::hash(settingsFile.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QStringLiteral("/chengyu-tv-") + QString::fromLatin1(hash);
}

} // namespace

SingleInstance::SingleInstance(const QString& settingsFile, QObject* parent)
    : QObject(parent), path_(socketPathFor(settingsFile))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QString& source, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(source.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < answer.size()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.read(answer.size()) == answer;
}

bool SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) {
        if (server_->serverError() != QAbstractSocket::AddressInUseError) {
            qCWarning(lcInstance).noquote() << "cannot listen at" << path_ << "-" << server_->errorString();
            return false;
        }
        // Nobody answers there (handOver was tried first): a window that crashed left it.
        QLocalServer::removeServer(path_);
        if (!server_->listen(path_)) {
            qCWarning(lcInstance).noquote() << "cannot listen at" << path_ << "-" << server_->errorString();
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readHandOver);
    return true;
}

void SingleInstance::readHandOver()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > maxLine)
                    socket->abort();
                return;
            }
            const QString source = QString::fromUtf8(socket->readLine(maxLine)).chopped(1);
            socket->write(answer);
            socket->flush();
            socket->disconnectFromServer();
            emit sourceHandedOver(source);
        });
    }
}

} // namespace app
