#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace quillora::BackgroundTask {

// Runs `work` on a thread of Qt's global pool and hands what it returns to `done` on the main
// thread, unless `context` is gone by then. Work that waits on another program or decodes a
// large image goes here, so that the event loop never waits for it. Main thread.
template <typename Work, typename Done>
void run(QObject* context, Work work, Done done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start(
        [guard = std::move(guard), work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            // The application object outlives every receiver; whether `context` still lives is
            // asked on the main thread, where it would be deleted.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard = std::move(guard), done = std::move(done), result = std::move(result)]() mutable {
                    if (guard)
                        done(std::move(result));
                },
                Qt::QueuedConnection);
        });
}

} // namespace quillora::BackgroundTask
