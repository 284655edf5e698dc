#ifndef MIDIPORT_H
#define MIDIPORT_H

#include "midimapping.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

// The program's MIDI output. One backend per platform: on Linux an ALSA sequencer client
// "Vantrel" with a port any program can connect to, that may also be connected to one chosen
// destination (midiport_unix.cpp); on Windows one WinMM output device, chosen, since Windows
// has no port that other programs see (midiport_win.cpp).
class MidiPort
{
public:
    // What the sequencer's client is called, as other programs list it.
    static constexpr char ClientName[] = "Vantrel";
    static constexpr char PortName[] = "Glove";

    // The output, or none with why in words a user can act on.
    static std::unique_ptr<MidiPort> open(QString *why);
    virtual ~MidiPort() = default;

    // Whether other programs can connect to this program's own port, so that no destination
    // need be chosen.
    virtual bool hasOwnPort() const = 0;
    // The name other programs see its own port by: PortName, or a hand's with both gloves.
    virtual void setName(const QString &name) { Q_UNUSED(name); }
    // The destinations there are now, by name ("FLUID Synth: Synth input port").
    virtual QList<QString> destinations() = 0;
    // Sends to this destination too, or to none but the own port with an empty name. False,
    // with why, when it cannot be opened; then none is.
    virtual bool setDestination(const QString &name, QString *why) = 0;
    // Whether the destination chosen is still there (a USB synth may be unplugged).
    virtual bool destinationPresent() = 0;
    // Sends the messages in order to every receiver; false, with why, when they could not be.
    // What a receiver cannot take now (it stopped reading) waits for it, and goes with the
    // next send, which may be of no messages: nothing is sent twice, and a note-off never
    // goes missing.
    virtual bool send(const std::vector<MidiMessage> &messages, QString *why) = 0;
    // Whether messages wait for a receiver now.
    virtual bool isHoldingBack() const { return false; }
    // The receivers that have taken nothing for a while, in words; empty while every receiver
    // takes what is sent.
    virtual QString stalled() const { return {}; }
};

#endif // MIDIPORT_H
