#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <utility>

// The app's one way to work off the UI thread: start the work with QtConcurrent::run, on Qt's
// global pool or on a pool that the application waits for as it goes (qAddPostRoutine), and
// hand its result to handler on receiver's thread with thenOn. The handler runs from receiver's
// event queue, never inside the call that started the work, and only while receiver lives.
//
// It gets a copy of the result (the future keeps its own until the worker lets go of it): a
// result that must be held once comes in a shared pointer, and the handler moves out what it
// keeps. Taking the result out of the future instead resets the future's state, which Qt 6.4's
// QPromise then takes for an unfinished run and finishes again, running the continuation twice.
//
// The continuation's context is the application rather than receiver, because Qt 6.4 touches
// the context from the worker when the work ends (it asserts the context alive, then posts to
// it): a receiver destroyed meanwhile would be a failed assertion or a post to freed memory.
// The application outlives the work, and receiver is checked on its own thread, where nothing
// can destroy it meanwhile. Work that has already ended runs its continuation at once, so the
// handler is posted to receiver from there.
template<typename Result, typename Handler>
void thenOn(QObject* receiver, QFuture<Result> work, Handler handler)
{
    work.then(QCoreApplication::instance(),
        [receiver = QPointer<QObject>(receiver), handler = std::move(handler)](
            QFuture<Result> done) mutable {
            // Work that failed, or was cancelled, has nothing to hand over.
            if (!receiver || done.resultCount() == 0)
                return;
            // A call posted to an object that goes before it runs goes with it.
            QMetaObject::invokeMethod(
                receiver,
                [handler = std::move(handler), result = done.result()]() mutable {
                    handler(std::move(result));
                },
                Qt::QueuedConnection);
        });
}
