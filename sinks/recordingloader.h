#ifndef RECORDINGLOADER_H
#define RECORDINGLOADER_H

#include "calibration.h"
#include "handshapes.h"
#include "readinghistory.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QThread;

// Reads a recording for the scope on a thread of its own, so that the glove keeps being read,
// recorded and sent on the window's thread however long the file takes. One at a time: a new
// one, or cancel(), ends the one under way, whose result is then never said. Nothing here
// waits for a reading that is stuck (a file on a network share that stopped answering).
class RecordingLoader : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~RecordingLoader() override;

    // Starts reading the file; its hand's channels as a reading with this calibration, filter
    // and hand shapes makes them. Says loaded or failed when done.
    void load(const QString &path, const Calibration &calibration, bool filter,
              const HandShapes &shapes);
    void cancel();

    bool isLoading() const { return m_job != nullptr; }
    // How far the reading under way is, from 0 to 1.
    double progress() const;

signals:
    void loaded(const QString &path, std::shared_ptr<const ReadingHistory> history);
    void failed(const QString &path, const QString &why);

private:
    class Job;
    void finished(Job *job, const QString &path, std::shared_ptr<const ReadingHistory> history,
                  const QString &why);

    std::shared_ptr<Job> m_job;
    QPointer<QThread> m_thread;
};

#endif // RECORDINGLOADER_H
