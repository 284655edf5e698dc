#ifndef MIDIBACKLOG_H
#define MIDIBACKLOG_H

#include "midimapping.h"

#include <cstdint>
#include <deque>

// What waits for one receiver of MIDI that takes nothing for now (a program that stopped
// reading), in the order it was sent. A controller's, a pitch bend's or a program's newer value
// replaces the one waiting for it, which no receiver needs once the newer one comes; notes all
// wait. Past MostWaiting, the oldest message but a note-off goes: a note-off is never dropped,
// whatever waits. What goes unsent is counted.
class MidiBacklog
{
public:
    static constexpr std::size_t MostWaiting = 4096;

    void add(const MidiMessage &message);
    // The first `count` went.
    void sent(std::size_t count);

    bool isEmpty() const { return m_waiting.empty(); }
    std::size_t size() const { return m_waiting.size(); }
    const MidiMessage &operator[](std::size_t i) const { return m_waiting[i]; }
    // Messages that will never be sent: replaced, or dropped past MostWaiting.
    std::uint64_t unsent() const { return m_unsent; }

private:
    std::deque<MidiMessage> m_waiting;
    std::uint64_t m_unsent = 0;
};

#endif // MIDIBACKLOG_H
