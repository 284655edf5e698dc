#include "recordingloader.h"

#include <QThread>
#include <atomic>
#include <new>

// One reading: what its thread tells the window's thread. It lives on the window's thread and
// goes there when neither the thread nor the loader holds it any more.
class RecordingLoader::Job : public QObject
{
    Q_OBJECT

public:
    std::atomic<bool> cancelled = false;
    std::atomic<double> done = 0;

signals:
    void finished(const QString &path, std::shared_ptr<const ReadingHistory> history,
                  const QString &why);
};

RecordingLoader::~RecordingLoader()
{
    cancel();
    // A reading told to stop ends within a block of the file; one stuck in the file system is
    // left to end with the process.
    if (m_thread)
        m_thread->wait(3000);
}

double RecordingLoader::progress() const
{
    return m_job ? m_job->done.load() : 0;
}

void RecordingLoader::load(const QString &path, const Calibration &calibration, bool filter,
                           const HandShapes &shapes)
{
    cancel();
    std::shared_ptr<Job> job(new Job, [](Job *ended) { ended->deleteLater(); });
    m_job = job;
    connect(job.get(), &Job::finished, this,
            [this, ended = job.get()](const QString &path,
                                      std::shared_ptr<const ReadingHistory> history,
                                      const QString &why) { finished(ended, path, history, why); });
    QThread *thread = QThread::create([job, path, calibration, filter, shapes] {
        QString why;
        std::shared_ptr<const ReadingHistory> history;
        try {
            auto read = ReadingHistory::fromRecording(path, calibration, filter, shapes, &why,
                                                      [&job](double done) {
                                                          job->done = done;
                                                          return !job->cancelled;
                                                      });
            if (read)
                history = std::make_shared<const ReadingHistory>(std::move(*read));
        } catch (const std::bad_alloc &) {
            // A recording larger than the memory there is fails alone; the program goes on.
            why = QStringLiteral("%1: more samples than there is memory for").arg(path);
        }
        emit job->finished(path, history, why);
    });
    thread->setObjectName(QStringLiteral("Recording loader"));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    thread->start(QThread::LowPriority);
}

void RecordingLoader::cancel()
{
    if (m_job)
        m_job->cancelled = true;
    m_job.reset();
}

void RecordingLoader::finished(Job *job, const QString &path,
                               std::shared_ptr<const ReadingHistory> history, const QString &why)
{
    // Only the reading asked for last is said.
    if (job != m_job.get())
        return;
    m_job.reset();
    if (history)
        emit loaded(path, history);
    else
        emit failed(path, why);
}

#include "recordingloader.moc"
