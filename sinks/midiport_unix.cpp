#include "midibacklog.h"
#include "midiport.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <numeric>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Address
{
    int client = -1;
    int port = -1;
    friend bool operator==(const Address &, const Address &) = default;
};

// A program connected to the port, and what waits for it while it reads nothing.
struct Receiver
{
    Address address;
    MidiBacklog waiting;
    bool connected = true;
    // Since when it has left messages waiting; none while it takes everything.
    Clock::time_point stalledSince;
    // The messages its queue in the sequencer can take, as last asked less what went since.
    int room = 0;
};

// How many messages a receiver's queue in the sequencer can still take: the kernel's own
// answer for any client (alsa-lib asks it only of the caller's own). A full queue must not be
// written to: the sequencer then throws away all that waits in it when the receiver next
// reads. Kernel clients (a MIDI cable's port) have no such queue.
struct ClientPool
{
    int client;
    int outputPool;
    int inputPool;
    int outputRoom;
    int outputFree;
    int inputFree;
    char reserved[64];
};
constexpr unsigned long GetClientPool = _IOWR('S', 0x4b, ClientPool);

// Left in a receiver's queue for other programs that send to it.
constexpr int Headroom = 8;

// How often the programs connected are looked for: one that connects misses at most this much.
constexpr std::chrono::milliseconds ReceiversLookedFor{100};
// Messages given to one receiver in one send, of those that wait for it.
constexpr std::size_t MostPerSend = 256;
// A receiver that takes nothing for this long is said.
constexpr std::chrono::seconds StalledFor{1};

// alsa-lib writes its own errors to stderr; the dialog says what they mean instead.
void quiet(const char *, int, const char *, int, const char *, ...) {}

QString alsaError(int error)
{
    return QString::fromLocal8Bit(snd_strerror(error));
}

// What stopped snd_seq_drain_output, as a negative error, whichever alsa-lib it is: older ones
// give the error positive, newer ones the bytes left when the write stopped for EAGAIN.
int drainError(int result)
{
    if (result > 0)
        return result % int(sizeof(snd_seq_event_t)) == 0 ? -EAGAIN : -result;
    return result;
}

// A client of the ALSA sequencer with one port that others read from. Opened without
// blocking: a destination that stops reading does not stop the program. Each message goes to
// each program connected to the port by its address, not to the port's subscribers at once,
// so that one that stops reading can be told apart: what it does not take waits for it alone
// (MidiBacklog), and the others are neither held up nor sent anything twice.
// The program's one client of the sequencer, shared by each glove's port, and closed with the
// last of them.
struct SequencerClient
{
    snd_seq_t *seq = nullptr;
    ~SequencerClient() { snd_seq_close(seq); }
};

class AlsaMidiPort : public MidiPort
{
public:
    AlsaMidiPort(std::shared_ptr<SequencerClient> client, int port, snd_midi_event_t *encoder)
        : m_client(std::move(client)), m_seq(m_client->seq), m_port(port), m_encoder(encoder)
    {
        pollfd descriptor{};
        if (snd_seq_poll_descriptors(m_seq, &descriptor, 1, POLLOUT) == 1)
            m_fd = descriptor.fd;
    }
    ~AlsaMidiPort() override
    {
        snd_midi_event_free(m_encoder);
        snd_seq_delete_simple_port(m_seq, m_port);
    }

    void setName(const QString &name) override
    {
        snd_seq_port_info_t *info = nullptr;
        snd_seq_port_info_alloca(&info);
        if (snd_seq_get_port_info(m_seq, m_port, info) < 0)
            return;
        snd_seq_port_info_set_name(info, name.toUtf8().constData());
        snd_seq_set_port_info(m_seq, m_port, info);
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
        lookForReceivers(true);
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
        lookForReceivers(false);
        for (Receiver &receiver : m_receivers)
            if (receiver.connected)
                for (const MidiMessage &message : messages)
                    receiver.waiting.add(message);
        // Those that take what they are given first: where a stalled one refuses the rest of a
        // write, the others' messages have gone already.
        std::vector<std::size_t> receivers(m_receivers.size());
        std::iota(receivers.begin(), receivers.end(), std::size_t(0));
        std::stable_partition(receivers.begin(), receivers.end(), [this](std::size_t r) {
            return m_receivers[r].stalledSince == Clock::time_point();
        });
        m_order.clear();
        for (const std::size_t r : receivers) {
            Receiver &receiver = m_receivers[r];
            std::size_t count = std::min(receiver.waiting.size(), MostPerSend);
            if (receiver.room - Headroom < int(count))
                receiver.room = roomOf(receiver.address);
            count = std::min(count, std::size_t(std::max(receiver.room - Headroom, 0)));
            if (count < receiver.waiting.size() && receiver.stalledSince == Clock::time_point())
                receiver.stalledSince = Clock::now();
            receiver.room -= int(count);
            queue(r, 0, count);
        }

        // One write for all of it while every receiver reads. When one refuses, the write ends
        // at its message; the messages after it that are not for it are written again.
        std::vector<std::size_t> sent(m_receivers.size(), 0);
        std::vector<bool> refused(m_receivers.size(), false);
        bool ok = true;
        for (;;) {
            const int result = drainError(snd_seq_drain_output(m_seq));
            const auto left =
                std::size_t(snd_seq_event_output_pending(m_seq)) / sizeof(snd_seq_event_t);
            const std::size_t went = m_order.size() - std::min(left, m_order.size());
            for (std::size_t i = 0; i < went; ++i)
                ++sent[m_order[i]];
            if (left == 0)
                break;
            snd_seq_drop_output_buffer(m_seq);
            const std::size_t failed = m_order[went];
            refused[failed] = true;
            Receiver &receiver = m_receivers[failed];
            if (result == -EAGAIN || result == -ENOMEM) {
                receiver.room = 0;
                if (receiver.stalledSince == Clock::time_point())
                    receiver.stalledSince = Clock::now();
            } else {
                // Gone, or refusing for good: nothing more is kept for it.
                if (receiver.connected) {
                    *why = QStringLiteral("MIDI was not sent: %1").arg(alsaError(result));
                    ok = false;
                }
                receiver.waiting = MidiBacklog();
                receiver.connected = false;
            }
            const std::vector<std::size_t> notWritten(m_order.begin() + std::ptrdiff_t(went),
                                                      m_order.end());
            m_order.clear();
            std::vector<std::size_t> again(m_receivers.size(), 0);
            for (const std::size_t r : notWritten)
                if (!refused[r])
                    queue(r, sent[r] + again[r]++, 1);
        }
        for (std::size_t r = 0; r < m_receivers.size(); ++r) {
            Receiver &receiver = m_receivers[r];
            receiver.waiting.sent(sent[r]);
            if (!refused[r] && receiver.waiting.isEmpty())
                receiver.stalledSince = {};
        }
        std::erase_if(m_receivers, [](const Receiver &receiver) {
            return !receiver.connected && receiver.waiting.isEmpty();
        });
        return ok;
    }

    bool isHoldingBack() const override
    {
        return std::any_of(m_receivers.begin(), m_receivers.end(),
                           [](const Receiver &receiver) { return !receiver.waiting.isEmpty(); });
    }

    QString stalled() const override
    {
        QStringList said;
        for (const Receiver &receiver : m_receivers) {
            if (receiver.stalledSince == Clock::time_point() ||
                Clock::now() - receiver.stalledSince < StalledFor)
                continue;
            said << QStringLiteral("%1 takes no MIDI: %2 messages wait for it")
                        .arg(nameOf(receiver.address))
                        .arg(receiver.waiting.size());
        }
        return said.join(QLatin1String("; "));
    }

private:
    static QString clientPortName(snd_seq_client_info_t *client, snd_seq_port_info_t *port)
    {
        return QStringLiteral("%1: %2").arg(
            QString::fromLocal8Bit(snd_seq_client_info_get_name(client)),
            QString::fromLocal8Bit(snd_seq_port_info_get_name(port)));
    }

    // The message waiting for a receiver, `count` of them from `first`, into the output buffer,
    // each noted with its receiver. A full buffer takes no more: the rest wait.
    void queue(std::size_t r, std::size_t first, std::size_t count)
    {
        const Receiver &receiver = m_receivers[r];
        for (std::size_t i = first; i < first + count && i < receiver.waiting.size(); ++i) {
            // alsa-lib's own encoder makes the event of the message's bytes: what goes out
            // here is what goes on a cable.
            const MidiMessage &message = receiver.waiting[i];
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            snd_midi_event_reset_encode(m_encoder);
            if (snd_midi_event_encode(m_encoder, message.bytes.data(), message.size, &event) !=
                    message.size ||
                event.type == SND_SEQ_EVENT_NONE)
                event.type = SND_SEQ_EVENT_NONE; // still written, so that the count holds
            snd_seq_ev_set_source(&event, m_port);
            snd_seq_ev_set_dest(&event, receiver.address.client, receiver.address.port);
            snd_seq_ev_set_direct(&event);
            if (snd_seq_event_output_buffer(m_seq, &event) < 0)
                return;
            m_order.push_back(r);
        }
    }

    // The programs connected to the port now; at most every ReceiversLookedFor unless `now`.
    void lookForReceivers(bool now)
    {
        const auto at = Clock::now();
        if (!now && at - m_receiversLooked < ReceiversLookedFor)
            return;
        m_receiversLooked = at;
        for (Receiver &receiver : m_receivers)
            receiver.connected = false;
        snd_seq_query_subscribe_t *query = nullptr;
        snd_seq_query_subscribe_alloca(&query);
        snd_seq_addr_t root{std::uint8_t(snd_seq_client_id(m_seq)), std::uint8_t(m_port)};
        snd_seq_query_subscribe_set_root(query, &root);
        snd_seq_query_subscribe_set_type(query, SND_SEQ_QUERY_SUBS_READ);
        snd_seq_query_subscribe_set_index(query, 0);
        while (snd_seq_query_port_subscribers(m_seq, query) >= 0) {
            const snd_seq_addr_t *to = snd_seq_query_subscribe_get_addr(query);
            const Address address{to->client, to->port};
            const auto known =
                std::find_if(m_receivers.begin(), m_receivers.end(),
                             [&](const Receiver &r) { return r.address == address; });
            if (known != m_receivers.end())
                known->connected = true;
            else
                m_receivers.push_back(Receiver{address, {}, true, {}});
            snd_seq_query_subscribe_set_index(query, snd_seq_query_subscribe_get_index(query) + 1);
        }
        // One that left goes once what waited for it went (its note-offs still reach it).
        std::erase_if(m_receivers, [](const Receiver &receiver) {
            return !receiver.connected && receiver.waiting.isEmpty();
        });
    }

    int roomOf(Address address) const
    {
        ClientPool pool{};
        pool.client = address.client;
        if (m_fd < 0 || ioctl(m_fd, GetClientPool, &pool) < 0 || pool.inputPool <= 0)
            return INT_MAX / 2;
        return pool.inputFree;
    }

    QString nameOf(Address address) const
    {
        snd_seq_client_info_t *client = nullptr;
        snd_seq_port_info_t *port = nullptr;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        if (snd_seq_get_any_client_info(m_seq, address.client, client) < 0 ||
            snd_seq_get_any_port_info(m_seq, address.client, address.port, port) < 0)
            return QStringLiteral("%1:%2").arg(address.client).arg(address.port);
        return clientPortName(client, port);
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

    std::shared_ptr<SequencerClient> m_client;
    snd_seq_t *m_seq;
    int m_port;
    snd_midi_event_t *m_encoder;
    int m_fd = -1;
    QString m_destination;
    Address m_connected;
    std::vector<Receiver> m_receivers;
    Clock::time_point m_receiversLooked;
    // The receiver of each event in the output buffer, in order.
    std::vector<std::size_t> m_order;
};

} // namespace

std::unique_ptr<MidiPort> MidiPort::open(QString *why)
{
    snd_lib_error_set_handler(quiet);
    // Each glove's port on the one client "Vantrel".
    static std::weak_ptr<SequencerClient> shared;
    std::shared_ptr<SequencerClient> client = shared.lock();
    if (!client) {
        snd_seq_t *seq = nullptr;
        if (const int error = snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK);
            error < 0) {
            *why = QStringLiteral("The ALSA sequencer cannot be opened (%1): the kernel module "
                                  "snd-seq is not loaded, or /dev/snd/seq is not this user's.")
                       .arg(alsaError(error));
            return nullptr;
        }
        client = std::make_shared<SequencerClient>();
        client->seq = seq;
        snd_seq_set_client_name(seq, ClientName);
        // Room for what waits for a few stalled receivers at once.
        snd_seq_set_output_buffer_size(seq, 64 * 1024);
        shared = client;
    }
    const int port = snd_seq_create_simple_port(
        client->seq, PortName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    snd_midi_event_t *encoder = nullptr;
    if (port < 0 || snd_midi_event_new(16, &encoder) < 0) {
        *why = QStringLiteral("The ALSA sequencer gave no port: %1").arg(alsaError(port));
        if (port >= 0)
            snd_seq_delete_simple_port(client->seq, port);
        return nullptr;
    }
    return std::make_unique<AlsaMidiPort>(std::move(client), port, encoder);
}
