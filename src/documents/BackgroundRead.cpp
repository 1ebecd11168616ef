#include "BackgroundRead.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quorvel::documents {

namespace {

// The read's own buffers (the file's bytes, the decoded text) are freed by now, but the allocator keeps freed
// blocks of up to some MiB for later, and the document built next would stand beside them: they go back to the
// system first. Only glibc's allocator has a call for that; with other C libraries this does nothing.
void returnFreedMemory() {
#ifdef __GLIBC__
    (void)malloc_trim(0);
#endif
}

} // namespace

fileio::ReadResult readDocumentFile(const QString& path, const fileio::EncodingChoice& choice,
                                    const ReadProgressReport& report, qint64 threshold) {
    // Only the size of a regular file says anything; everything else is refused at once by the reading itself.
    const QFileInfo file(path);
    if (!file.isFile() || file.size() <= threshold) {
        fileio::ReadResult result = fileio::readTextFile(path, choice);
        returnFreedMemory();
        return result;
    }

    fileio::ReadResult result;
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{file.size()};
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        result = fileio::readTextFile(path, choice, [&](qint64 readSoFar, qint64 size) {
            done = readSoFar;
            total = size;
        });
    }));

    QEventLoop loop;
    QTimer ticks;
    ticks.setInterval(100);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        if (report)
            report(done, total);
    });
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    ticks.start();
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait(); // the loop may also end because the program is ending
    returnFreedMemory();
    return result;
}

} // namespace quorvel::documents
