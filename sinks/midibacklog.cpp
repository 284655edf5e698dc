/*
 * Holds the MIDI messages waiting for one receiver, oldest first. add() first drops the one
 * waiting message that the new one makes useless, then appends it, and past MostWaiting drops the
 * oldest message that is not a note-off; sent() removes what went from the front.
 */
#include "midibacklog.h"

#include <algorithm>

namespace {

bool isNoteOff(const MidiMessage &message)
{
    // The high nibble of the status byte is the kind; a note-on with velocity 0 counts as a
    // note-off.
    const int kind = message.bytes[0] & 0xF0;
    return kind == 0x80 || (kind == 0x90 && message.bytes[2] == 0);
}

// Whether a newer message makes this older one of no use: the same controller's value, or
// the channel's pitch bend or program.
bool replaces(const MidiMessage &newer, const MidiMessage &older)
{
    // Comparing whole status bytes means that kind and channel must both match.
    if (newer.bytes[0] != older.bytes[0])
        return false;
    switch (newer.bytes[0] & 0xF0) {
    case 0xB0:
        return newer.bytes[1] == older.bytes[1];
    case 0xC0:
    case 0xE0:
        return true;
    default:
        return false;
    }
}

} // namespace

void MidiBacklog::add(const MidiMessage &message)
{
    const auto replaced = std::find_if(m_waiting.begin(), m_waiting.end(),
                                       [&](const MidiMessage &w) { return replaces(message, w); });
    if (replaced != m_waiting.end()) {
        m_waiting.erase(replaced);
        ++m_unsent;
    }
    m_waiting.push_back(message);
    if (m_waiting.size() > MostWaiting) {
        // If every waiting message is a note-off, nothing is dropped and the backlog grows past
        // MostWaiting.
        const auto oldest = std::find_if_not(m_waiting.begin(), m_waiting.end(), isNoteOff);
        if (oldest != m_waiting.end()) {
            m_waiting.erase(oldest);
            ++m_unsent;
        }
    }
}

void MidiBacklog::sent(std::size_t count)
{
    // A count larger than what waits empties the backlog.
    m_waiting.erase(m_waiting.begin(),
                    m_waiting.begin() + std::ptrdiff_t(std::min(count, m_waiting.size())));
}
