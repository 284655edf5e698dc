#ifndef PROGRAM_H
#define PROGRAM_H

#include "glovesession.h"

#include <QObject>
#include <memory>

class QSettings;

// The program: one glove, or two at once for both hands (Options > Both Gloves, --both), each a
// GloveSession with a main window of its own on a port of its own; and the Exit sequence,
// which ends them all. Made once, as the program starts; everything lives until the process
// ends, but for a second glove, which goes when it is no longer asked for.
class Program : public QObject
{
    Q_OBJECT

public:
    // Ports 1 and 2 stand for these devices.
    explicit Program(const PortDevices &devices);
    ~Program() override;

    // For the first glove: see GloveSession::startLogging.
    bool startLogging(const QString &path, const QString &target, QString *error);

    // Makes the first glove's windows on ComPort 1, and the second's when asked for here or
    // by what File > Save kept.
    void startUp(bool bothGloves = false);

    // The Exit sequence: every glove's outputs let go and its port closes, the recordings are
    // completed, and the process ends.
    void runExitSequence();

    // Opens a second glove on the port the first is not on, or closes it with its window.
    void setBothGloves(bool both);
    bool bothGloves() const { return m_second != nullptr; }

    GloveSession &first() { return *m_first; }
    GloveSession *second() { return m_second.get(); }

private:
    void answer(GloveSession &glove);
    // File > Save in either window: both gloves' settings, and whether both are read.
    void save();
    void showGloves();
    void startLoggingSecond();
    bool logBoth(GloveSession &asking, const QString &path, const QString &target, QString *error);
    GloveSession *otherThan(const GloveSession *glove);

    PortDevices m_devices;
    // Where the command line records and forwards: each glove, once made.
    QString m_recordPath;
    QString m_target;
    std::unique_ptr<GloveSession> m_first;
    std::unique_ptr<GloveSession> m_second;
    // What a second glove that went recorded: completed with the rest at the program's end.
    std::vector<std::unique_ptr<Recording>> m_endedRecordings;
};

#endif // PROGRAM_H
