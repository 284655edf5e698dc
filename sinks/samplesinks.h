#ifndef SAMPLESINKS_H
#define SAMPLESINKS_H

#include "handreading.h"
#include "oscsender.h"
#include "recording.h"

#include <QObject>
#include <memory>
#include <vector>

class QSettings;

// Where one glove's samples go: a recording, an OSC target, both or neither. They are started
// at start-up (--record, --osc) or later (Data Logging), and stopped while the program goes
// on; each recording holds the samples taken while it ran.
class SampleSinks : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts recording to a new file, or forwarding to HOST:PORT; false, with why, when it
    // cannot. Either replaces one running.
    bool startRecording(const QString &path, QString *error);
    bool startForwarding(const QString &hostAndPort, QString *error);
    // The hand it forwards under, with both hands read ("left", "right"); none alone.
    void setHand(const QString &hand);
    // Ends both at once: the recording is completed in the background, what waits to be
    // forwarded is sent.
    void stop();

    bool isLogging() const { return m_recordingRuns || m_osc; }
    bool isRecording() const { return m_recordingRuns; }
    // The recording running, or else the last one, so that a failure stays to be seen until
    // another starts; none before the first.
    const Recording *recording() const;
    // Its recordings of this run, stopped, for another to complete at the program's end: it
    // is going, and what it wrote must not be cut short.
    std::vector<std::unique_ptr<Recording>> takeRecordings();
    // The recording now running, or none.
    Recording *runningRecording() { return m_recordingRuns ? m_recordings.back().get() : nullptr; }
    // Where samples are forwarded; empty when they are not.
    QString forwardingTarget() const { return m_osc ? m_osc->target() : QString(); }
    // The OSC messages of this forwarding that could not be sent.
    quint64 forwardingUnsent() const { return m_osc ? m_osc->unsent() : 0; }

    // The recording keeps the raw sample; OSC sends it and the pose read of it.
    void take(const GloveReading &reading)
    {
        if (m_recordingRuns)
            m_recordings.back()->add(reading.sample);
        if (m_osc)
            m_osc->send(reading.sample, reading.pose);
    }

    // Sends what waits to be forwarded and completes every recording of the run, waiting for
    // the disk (the program's end). False when any of them lost anything.
    bool finish();

    // Where new recordings go, and the OSC target offered: the last ones the user chose, or
    // the defaults. An empty choice leaves the one before.
    QString recordingFolder() const;
    QString offeredTarget() const;
    void rememberChoices(const QString &folder, const QString &target);
    // Those two as File > Save keeps them; never whether logging runs. Ones that were never
    // changed are not written.
    void loadSettings(QSettings &settings);
    void saveSettings(QSettings &settings) const;

signals:
    // A recording or forwarding started or stopped.
    void loggingChanged();

private:
    std::vector<std::unique_ptr<Recording>> m_recordings; // of this run; the last may run
    bool m_recordingRuns = false;
    std::unique_ptr<OscSender> m_osc;
    QString m_hand;
    QString m_lastFolder;
    QString m_lastTarget;
};

#endif // SAMPLESINKS_H
