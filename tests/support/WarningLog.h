#pragma once
// The warnings (and worse) the program logs in one category while a test watches, from any
// thread. One at a time: it takes over Qt's message handler.

#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace tvtest {

class WarningLog {
public:
    explicit WarningLog(const char* category)
    {
        QMutexLocker lock(&mutex());
        state() = {category, {}};
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            QMutexLocker lock(&mutex());
            if (QByteArray(context.category ? context.category : "") != state().category)
                return;
            if (type != QtDebugMsg && type != QtInfoMsg)
                state().warnings << text;
        });
    }
    ~WarningLog() { qInstallMessageHandler(previous_); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList warnings() const
    {
        QMutexLocker lock(&mutex());
        return state().warnings;
    }

private:
    struct State {
        QByteArray category;
        QStringList warnings;
    };
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static State& state()
    {
        static State s;
        return s;
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace tvtest
