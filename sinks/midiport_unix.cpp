#include "midiport.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <optional>

namespace {

struct Address
{
    int client = -1;
    int port = -1;
};

// alsa-lib writes its own errors to stderr; the dialog says what they mean instead.
void quiet(const char *, int, const char *, int, const char *, ...) {}

QString alsaError(int error)
{
    return QString::fromLocal8Bit(snd_strerror(error));
}

// A client of the ALSA sequencer with one port that others read from. Opened without
// blocking: a destination that stops reading loses messages, it does not stop the program.
class AlsaMidiPort : public MidiPort
{
public:
    AlsaMidiPort(snd_seq_t *seq, int port, snd_midi_event_t *encoder)
        : m_seq(seq), m_port(port), m_encoder(encoder)
    {}
    ~AlsaMidiPort() override
    {
        snd_midi_event_free(m_encoder);
        snd_seq_close(m_seq);
    }

    bool hasOwnPort() const override { return true; }

    QList<QString> destinations() override
    {
        QList<QString> names;
        forEachDestination([&names](const QString &name, Address) {
            names << name;
            return false;
        });
        return names;
    }

    bool setDestination(const QString &name, QString *why) override
    {
        if (m_connected.client >= 0)
            snd_seq_disconnect_to(m_seq, m_port, m_connected.client, m_connected.port);
        m_connected = {};
        m_destination = name;
        if (name.isEmpty())
            return true;
        const auto address = find(name);
        if (!address) {
            *why = QStringLiteral("%1 is not there").arg(name);
            return false;
        }
        if (const int error = snd_seq_connect_to(m_seq, m_port, address->client, address->port);
            error < 0) {
            *why = QStringLiteral("%1 cannot be connected to: %2").arg(name, alsaError(error));
            return false;
        }
        m_connected = *address;
        return true;
    }

    bool destinationPresent() override
    {
        if (m_destination.isEmpty())
            return true;
        snd_seq_client_info_t *client = nullptr;
        snd_seq_port_info_t *port = nullptr;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        // A client that left takes its connections with it; one that came back (a synth
        // plugged in again) has a new number and is connected to again.
        if (m_connected.client >= 0 &&
            snd_seq_get_any_client_info(m_seq, m_connected.client, client) == 0 &&
            snd_seq_get_any_port_info(m_seq, m_connected.client, m_connected.port, port) == 0 &&
            clientPortName(client, port) == m_destination)
            return true;
        m_connected = {};
        QString why;
        return setDestination(m_destination, &why);
    }

    bool send(const std::vector<MidiMessage> &messages, QString *why) override
    {
        for (const MidiMessage &message : messages) {
            // alsa-lib's own encoder makes the event of the message's bytes: what goes out
            // here is what goes on a cable.
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            snd_midi_event_reset_encode(m_encoder);
            if (snd_midi_event_encode(m_encoder, message.bytes.data(), message.size, &event) !=
                    message.size ||
                event.type == SND_SEQ_EVENT_NONE)
                continue;
            snd_seq_ev_set_source(&event, m_port);
            snd_seq_ev_set_subs(&event);
            snd_seq_ev_set_direct(&event);
            const int error = snd_seq_event_output(m_seq, &event);
            if (error < 0 && error != -EAGAIN) {
                *why = QStringLiteral("MIDI was not sent: %1").arg(alsaError(error));
                return false;
            }
        }
        const int error = snd_seq_drain_output(m_seq);
        if (error < 0 && error != -EAGAIN) {
            snd_seq_drop_output(m_seq);
            *why = QStringLiteral("MIDI was not sent: %1").arg(alsaError(error));
            return false;
        }
        return true;
    }

private:
    static QString clientPortName(snd_seq_client_info_t *client, snd_seq_port_info_t *port)
    {
        return QStringLiteral("%1: %2").arg(
            QString::fromLocal8Bit(snd_seq_client_info_get_name(client)),
            QString::fromLocal8Bit(snd_seq_port_info_get_name(port)));
    }

    std::optional<Address> find(const QString &name)
    {
        std::optional<Address> found;
        forEachDestination([&](const QString &candidate, Address address) {
            if (candidate == name)
                found = address;
            return found.has_value();
        });
        return found;
    }

    // Every other client's port that takes MIDI from a connection, until `visit` says stop.
    template <typename Visit> void forEachDestination(Visit visit)
    {
        const int self = snd_seq_client_id(m_seq);
        snd_seq_client_info_t *client = nullptr;
        snd_seq_port_info_t *port = nullptr;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(m_seq, client) >= 0) {
            const int id = snd_seq_client_info_get_client(client);
            if (id == self || id == SND_SEQ_CLIENT_SYSTEM)
                continue;
            snd_seq_port_info_set_client(port, id);
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(m_seq, port) >= 0) {
                const unsigned wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
                if ((snd_seq_port_info_get_capability(port) & wanted) != wanted ||
                    !(snd_seq_port_info_get_type(port) & SND_SEQ_PORT_TYPE_MIDI_GENERIC))
                    continue;
                if (visit(clientPortName(client, port),
                          Address{id, snd_seq_port_info_get_port(port)}))
                    return;
            }
        }
    }

    snd_seq_t *m_seq;
    int m_port;
    snd_midi_event_t *m_encoder;
    QString m_destination;
    Address m_connected;
};

} // namespace

std::unique_ptr<MidiPort> MidiPort::open(QString *why)
{
    snd_lib_error_set_handler(quiet);
    snd_seq_t *seq = nullptr;
    if (const int error = snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK);
        error < 0) {
        *why = QStringLiteral("The ALSA sequencer cannot be opened (%1): the kernel module "
                              "snd-seq is not loaded, or /dev/snd/seq is not this user's.")
                   .arg(alsaError(error));
        return nullptr;
    }
    snd_seq_set_client_name(seq, ClientName);
    const int port = snd_seq_create_simple_port(
        seq, PortName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    snd_midi_event_t *encoder = nullptr;
    if (port < 0 || snd_midi_event_new(16, &encoder) < 0) {
        *why = QStringLiteral("The ALSA sequencer gave no port: %1").arg(alsaError(port));
        snd_seq_close(seq);
        return nullptr;
    }
    return std::make_unique<AlsaMidiPort>(seq, port, encoder);
}
