#include "recordingloader.h"

#include <QThread>
#include <new>

RecordingLoader::~RecordingLoader()
{
    finish();
}

void RecordingLoader::load(const QString &path, const Calibration &calibration, bool filter,
                           const HandShapes &shapes)
{
    finish();
    auto job = std::make_shared<Job>();
    m_job = job;
    m_thread = QThread::create([this, job, path, calibration, filter, shapes] {
        QString why;
        std::shared_ptr<const ReadingHistory> history;
        try {
            auto read = ReadingHistory::fromRecording(
                path, calibration, filter, shapes, &why, [&job](double done) {
                    job->done = done;
                    return !job->cancelled;
                });
            if (read)
                history = std::make_shared<const ReadingHistory>(std::move(*read));
        } catch (const std::bad_alloc &) {
            // A recording larger than the memory there is fails alone; the program goes on.
            why = QStringLiteral("%1: more samples than there is memory for").arg(path);
        }
        // Said on the window's thread, and only if this is still the reading asked for.
        QMetaObject::invokeMethod(
            this,
            [this, job, path, history, why] {
                if (job != m_job)
                    return;
                m_job.reset();
                if (history)
                    emit loaded(path, history);
                else
                    emit failed(path, why);
            },
            Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("Recording loader"));
    m_thread->start(QThread::LowPriority);
}

void RecordingLoader::cancel()
{
    if (m_job)
        m_job->cancelled = true;
    m_job.reset();
}

void RecordingLoader::finish()
{
    cancel();
    if (!m_thread)
        return;
    // A reading told to stop ends within a block of the file.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}
