#include "app/desktop/SingleInstance.h"

#include "app/desktop/HandOverMessage.h"
#include "channels/store/ChannelSource.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "tv.instance", QtWarningMsg)

const QByteArray answer = QByteArrayLiteral("ok\n");
// A second start sends its message at once: a connection still short of one after this long is
// no second start.
constexpr int messageTimeMs = 2000;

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
    // The running window works in another folder: a file is named by its absolute path.
    const QString absolute = channels::store::normalisedPlaylistAddress(source);
    if (const QString problem = handover::sourceProblem(absolute); !problem.isEmpty()) {
        qCWarning(lcInstance).noquote() << "cannot hand over: the source" << problem;
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(handover::encode(absolute));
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
    struct Connection {
        QByteArray received;
        bool finished = false;
    };
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->setReadBufferSize(handover::maxMessageBytes + 1);
        auto connection = std::make_shared<Connection>();
        // Whatever came is never made current: it is said in the log, and the connection ends.
        auto refuse = [socket, connection](const QString& why) {
            connection->finished = true;
            qCWarning(lcInstance).noquote() << "refused a hand-over:" << why
                                            << handover::quotedForLog(connection->received);
            socket->abort();
        };
        QTimer::singleShot(messageTimeMs, socket, [connection, refuse] {
            if (!connection->finished)
                refuse(QStringLiteral("no whole message within two seconds"));
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, connection, refuse] {
            if (connection->finished)
                return;
            connection->received += socket->read(handover::maxMessageBytes + 1 - connection->received.size());
            const handover::Reading reading = handover::decode(connection->received);
            if (reading.state == handover::Reading::State::Refused)
                return refuse(reading.why);
            if (reading.state == handover::Reading::State::Incomplete) {
                if (connection->received.size() > handover::maxMessageBytes)
                    refuse(QStringLiteral("a message too long"));
                return;
            }
            connection->finished = true;
            socket->write(answer);
            socket->flush();
            socket->disconnectFromServer();
            emit sourceHandedOver(reading.source);
        });
    }
}

} // namespace app
