/*
 * Builds the OSC messages for each glove sample and sends them out in batches. send writes each
 * message into one reused buffer, and queue copies it into m_waiting. The first message of a batch
 * records its time and starts a single-shot timer, and the batch is flushed once its oldest has
 * waited MaxDelay or MaxWaiting are queued. flush hands the queue to the platform's sendWaiting
 * and keeps what the network would not take, restarting the clock and the timer for it.
 */
#include "oscsender.h"

#include "oscmessage.h"
#include "sinkslog.h"

bool OscSender::splitHostAndPort(const QString &text, QString *host, int *port, QString *error)
{
    // The last colon splits, so a bracketed IPv6 address keeps its own colons: "[::1]:9000" gives
    // host "::1" and port 9000, while a colon at the start (":9000") fails.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = colon > 0;
    if (ok) {
        *host = text.left(colon);
        if (host->startsWith(QLatin1Char('[')) && host->endsWith(QLatin1Char(']')))
            *host = host->mid(1, host->size() - 2);
        *port = text.mid(colon + 1).toInt(&ok);
        ok = ok && !host->isEmpty() && *port > 0 && *port < 65536;
    }
    if (!ok)
        *error = QStringLiteral("--osc takes HOST:PORT, a host name or address and a port from "
                                "1 to 65535 (localhost:9000, [::1]:9000), not '%1'")
                     .arg(text);
    return ok;
}

std::unique_ptr<OscSender> OscSender::onSocket(qintptr socket, const QString &target)
{
    std::unique_ptr<OscSender> sender(new OscSender(socket, target));
    // Reserved so that pushing into the queue, which never grows past MaxWaiting, does not
    // reallocate.
    sender->m_waiting.reserve(MaxWaiting);
    return sender;
}

void OscSender::setHand(const QString &hand)
{
    m_addresses = {};
    if (hand.isEmpty())
        return;
    // "/vantrel/glove" becomes "/vantrel/left/glove".
    const QByteArray prefix = "/vantrel/" + hand.toUtf8();
    for (QByteArray *address : {&m_addresses.raw, &m_addresses.pose, &m_addresses.gesture})
        address->replace(0, qstrlen("/vantrel"), prefix);
}

void OscSender::send(const GloveSample &sample, const HandPose &pose)
{
    // One buffer serves all three messages. Each is copied into the queue before the next
    // overwrites it, and one too long for the 128 bytes is dropped by queue.
    Message made;
    OscMessage raw(made.bytes.data(), made.bytes.size(), m_addresses.raw.constData(), "iiiiiiii");
    for (auto field : GlovePacket::Fields)
        raw.addInt32(sample.*field);
    queue(made, raw);
    OscMessage shown(made.bytes.data(), made.bytes.size(), m_addresses.pose.constData(), "ffffff");
    for (double value : pose.value)
        shown.addFloat(float(value));
    queue(made, shown);
    if (pose.shapeChanged) {
        OscMessage shape(made.bytes.data(), made.bytes.size(), m_addresses.gesture.constData(),
                         "s");
        shape.addString(pose.shape.toUtf8());
        queue(made, shape);
    }
}

void OscSender::queue(Message &made, const OscMessage &written)
{
    if (!written.fits())
        return;
    made.size = written.size();
    const auto now = std::chrono::steady_clock::now();
    if (m_waiting.empty()) {
        m_oldest = now;
        if (!m_flushTimer) {
            m_flushTimer = std::make_unique<QTimer>();
            m_flushTimer->setSingleShot(true);
            // Later than the next sample would come, which sends them without a wake-up of
            // their own; this is for the last ones when the glove stops.
            m_flushTimer->setInterval(MaxDelay + std::chrono::milliseconds(10));
            QObject::connect(m_flushTimer.get(), &QTimer::timeout, [this] { flush(); });
        }
        m_flushTimer->start();
    }
    // The queue can only be full here when the last flush sent nothing. Dropping first keeps it at
    // MaxWaiting at most, the size of the arrays the Unix sendWaiting fills.
    if (m_waiting.size() >= MaxWaiting) {
        // The network has taken nothing for a while: the oldest goes.
        m_waiting.erase(m_waiting.begin());
        countUnsent(1);
    }
    m_waiting.push_back(made);
    // Example: a batch begun at 0 ms goes out with the first message queued at 20 ms or later; if
    // none comes, the timer sends it at 30 ms.
    if (now - m_oldest >= MaxDelay || m_waiting.size() >= MaxWaiting)
        flush();
}

void OscSender::flush()
{
    if (m_flushTimer)
        m_flushTimer->stop();
    // sendWaiting returns how many from the front are done with; those leave the queue, and the
    // rest keep their order.
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + std::ptrdiff_t(sendWaiting()));
    if (m_waiting.empty())
        return;
    // The network was busy: the rest go with the next ones, or on their own a moment later.
    m_oldest = std::chrono::steady_clock::now();
    if (m_flushTimer)
        m_flushTimer->start();
}

void OscSender::countUnsent(quint64 count)
{
    m_unsent += count;
    const auto now = std::chrono::steady_clock::now();
    // Counted every time, but logged at most once in ten seconds, with the running total.
    if (now - m_unsentSaid < std::chrono::seconds(10))
        return;
    m_unsentSaid = now;
    qCInfo(lcSinks, "OSC: %s: %llu messages could not be sent so far", qPrintable(m_target),
           m_unsent);
}
