/*
 * Sends MIDI messages on Windows through the WinMM output API, behind the MidiPort interface. A
 * device is chosen by its name as listed by destinations(), and setDestination opens it and keeps
 * that name. send writes each message as one short message. A failed send closes the device, so
 * destinationPresent opens it again by the same name on a later call.
 */
#include "midiport.h"

#include <windows.h>

#include <mmsystem.h>

namespace {

QString mmError(MMRESULT result)
{
    // Zero-filled, so the text comes back empty if the lookup itself fails.
    wchar_t text[MAXERRORLENGTH] = {};
    midiOutGetErrorTextW(result, text, MAXERRORLENGTH);
    return QString::fromWCharArray(text);
}

// One WinMM output device, opened when chosen. Windows makes no port that other programs
// see: a program on the same PC is reached through a loopback driver's device.
class WinMidiPort : public MidiPort
{
public:
    ~WinMidiPort() override { close(); }

    bool hasOwnPort() const override { return false; }

    QList<QString> destinations() override
    {
        QList<QString> names;
        const UINT count = midiOutGetNumDevs();
        for (UINT id = 0; id < count; ++id) {
            MIDIOUTCAPSW caps = {};
            if (midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
                names << QString::fromWCharArray(caps.szPname);
        }
        return names;
    }

    bool setDestination(const QString &name, QString *why) override
    {
        // Any device open before is closed first. An empty name then means no destination, which
        // succeeds and leaves send doing nothing.
        close();
        m_destination = name;
        if (name.isEmpty())
            return true;
        // The name's position in the list is taken as the device id.
        const int id = int(destinations().indexOf(name));
        if (id < 0) {
            *why = QStringLiteral("%1 is not there").arg(name);
            return false;
        }
        if (const MMRESULT result = midiOutOpen(&m_device, UINT(id), 0, 0, CALLBACK_NULL);
            result != MMSYSERR_NOERROR) {
            m_device = nullptr;
            *why = QStringLiteral("%1 cannot be opened: %2").arg(name, mmError(result));
            return false;
        }
        return true;
    }

    bool destinationPresent() override
    {
        if (m_destination.isEmpty() || m_device)
            return true;
        // Unplugged, then back: opened again by its name.
        QString why;
        return setDestination(m_destination, &why);
    }

    bool send(const std::vector<MidiMessage> &messages, QString *why) override
    {
        // With nothing open, the messages are dropped and the call still reports success.
        if (!m_device)
            return true;
        for (const MidiMessage &message : messages) {
            if (const MMRESULT result = midiOutShortMsg(m_device, message.packed());
                result != MMSYSERR_NOERROR) {
                *why = QStringLiteral("%1 is gone: %2").arg(m_destination, mmError(result));
                close();
                return false;
            }
        }
        return true;
    }

private:
    void close()
    {
        if (!m_device)
            return;
        // Turns off any notes still sounding on the device before it is let go.
        midiOutReset(m_device);
        midiOutClose(m_device);
        m_device = nullptr;
    }

    HMIDIOUT m_device = nullptr;
    QString m_destination;
};

} // namespace

std::unique_ptr<MidiPort> MidiPort::open(QString *)
{
    // Never fails, so the error text is left untouched; no device is open until setDestination.
    return std::make_unique<WinMidiPort>();
}
