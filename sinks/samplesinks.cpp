/*
 * Holds where samples go: recordings, of which only the last may still be running, and at most one
 * OSC sender. Starting a recording stops the running one without waiting but keeps it in the list,
 * so finish() still waits for its disk. It also remembers the last chosen folder and target and
 * keeps them under "Logging" in QSettings.
 */
#include "samplesinks.h"

#include "sinkslog.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <utility>

bool SampleSinks::startRecording(const QString &path, QString *error)
{
    // Created first, so a failure leaves the running recording as it was.
    auto recording = Recording::create(path, error);
    if (!recording)
        return false;
    if (m_recordingRuns)
        m_recordings.back()->stop();
    qCInfo(lcSinks, "recording every sample to %s", qPrintable(recording->path()));
    m_recordings.push_back(std::move(recording));
    m_recordingRuns = true;
    emit loggingChanged();
    return true;
}

bool SampleSinks::startForwarding(const QString &hostAndPort, QString *error)
{
    // The new sender is made before the old one is flushed and replaced, so a bad target keeps the
    // old sender.
    auto sender = OscSender::connectTo(hostAndPort, error);
    if (!sender)
        return false;
    if (m_osc)
        m_osc->flush();
    sender->setHand(m_hand);
    qCInfo(lcSinks, "forwarding every sample to %s as %s with eight int32 and %s with six floats%s",
           qPrintable(sender->target()), OscSender::OscAddress, OscSender::PoseAddress,
           m_hand.isEmpty() ? "" : qPrintable(QStringLiteral(", under /vantrel/%1").arg(m_hand)));
    m_osc = std::move(sender);
    emit loggingChanged();
    return true;
}

void SampleSinks::setHand(const QString &hand)
{
    m_hand = hand;
    if (m_osc) {
        // What waits goes under the addresses it was made for.
        m_osc->flush();
        m_osc->setHand(hand);
    }
}

void SampleSinks::stop()
{
    if (m_recordingRuns) {
        m_recordings.back()->stop();
        m_recordingRuns = false;
    }
    if (m_osc) {
        m_osc->flush();
        m_osc.reset();
    }
    emit loggingChanged();
}

const Recording *SampleSinks::recording() const
{
    return m_recordings.empty() ? nullptr : m_recordings.back().get();
}

// The caller takes every recording, stopped ones still finishing their files included.
std::vector<std::unique_ptr<Recording>> SampleSinks::takeRecordings()
{
    if (m_recordingRuns)
        m_recordings.back()->stop();
    m_recordingRuns = false;
    emit loggingChanged();
    return std::exchange(m_recordings, {});
}

bool SampleSinks::finish()
{
    if (m_osc)
        m_osc->flush();
    bool complete = true;
    for (const auto &recording : m_recordings) {
        // finish() comes first so that every recording is finished even after one has failed.
        complete = recording->finish() && complete;
        qCInfo(lcSinks, "recorded %llu samples to %s", qulonglong(recording->rowsWritten()),
               qPrintable(recording->path()));
    }
    return complete;
}

QString SampleSinks::recordingFolder() const
{
    if (!m_lastFolder.isEmpty())
        return m_lastFolder;
    // With no folder chosen yet, a folder under the user's documents.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Vantrel"));
}

QString SampleSinks::offeredTarget() const
{
    return m_lastTarget.isEmpty() ? QStringLiteral("localhost:9000") : m_lastTarget;
}

void SampleSinks::rememberChoices(const QString &folder, const QString &target)
{
    if (!folder.isEmpty())
        m_lastFolder = folder;
    if (!target.isEmpty())
        m_lastTarget = target;
}

void SampleSinks::loadSettings(QSettings &settings)
{
    m_lastFolder = settings.value(QStringLiteral("Logging/Folder")).toString();
    m_lastTarget = settings.value(QStringLiteral("Logging/Osc")).toString();
}

void SampleSinks::saveSettings(QSettings &settings) const
{
    // Clears the group first, so that an empty choice leaves no stale key behind.
    settings.remove(QStringLiteral("Logging"));
    if (!m_lastFolder.isEmpty())
        settings.setValue(QStringLiteral("Logging/Folder"), m_lastFolder);
    if (!m_lastTarget.isEmpty())
        settings.setValue(QStringLiteral("Logging/Osc"), m_lastTarget);
}
