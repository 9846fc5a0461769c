#pragma once
// Waiting for what a test needs instead of for a fixed time. Inside a test slot QTRY_VERIFY and
// QSignalSpy::wait do this; these serve where they cannot.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tvtest {

// Calls act once, as soon as ready() holds, polling on the UI thread. For code that runs inside
// an event loop the test does not own (the program's own run), where QTRY_* cannot wait.
inline void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> act)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, ready, act] {
        if (!ready())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start(10);
}

// Delivers every event already queued (paints, queued calls, deferred deletes) and returns:
// the state afterwards is what those events made it, without waiting for anything new.
inline void runPendingEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tvtest
