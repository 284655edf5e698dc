/*
 * Windows side of OscSender: resolves HOST:PORT once, then opens a connected, non-blocking UDP
 * socket that the sender owns and closes. It sends the waiting messages one call each. Winsock is
 * started once for the process before any socket is made. Send failures other than a full buffer
 * are counted as unsent and logged once per kind.
 */
#include "oscsender.h"

#include "sinkslog.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

bool socketsStarted()
{
    // A function-local static, so WSAStartup runs once, on the first call; a failure is kept too
    // and not tried again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

} // namespace

std::unique_ptr<OscSender> OscSender::connectTo(const QString &hostAndPort, QString *error)
{
    QString host;
    int port = 0;
    if (!splitHostAndPort(hostAndPort, &host, &port, error))
        return nullptr;
    if (!socketsStarted()) {
        *error = QStringLiteral("--osc: Windows Sockets cannot be started: %1")
                     .arg(qt_error_string(WSAGetLastError()));
        return nullptr;
    }
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo *found = nullptr;
    const QByteArray portText = QByteArray::number(port);
    if (const int failed =
            getaddrinfo(host.toUtf8().constData(), portText.constData(), &hints, &found)) {
        *error = QStringLiteral("--osc: cannot find the host '%1': %2")
                     .arg(host, qt_error_string(failed));
        return nullptr;
    }
    // Most OSC programs listen on IPv4 only; an IPv6 address is taken where there is no other.
    const addrinfo *chosen = found;
    // The first IPv4 result wins; without one, the first result of any family is used.
    for (const addrinfo *a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            chosen = a;
            break;
        }
    }
    // Connected, so that a host with nobody listening is told apart; never waiting.
    const SOCKET handle = socket(chosen->ai_family, SOCK_DGRAM, IPPROTO_UDP);
    u_long nonBlocking = 1;
    // Each step runs only if the one before succeeded, so the error read next belongs to the step
    // that failed.
    const bool connected = handle != INVALID_SOCKET &&
                           ioctlsocket(handle, FIONBIO, &nonBlocking) == 0 &&
                           ::connect(handle, chosen->ai_addr, int(chosen->ai_addrlen)) == 0;
    // Taken at once, before any other call can replace it.
    const int why = WSAGetLastError();
    freeaddrinfo(found);
    if (!connected) {
        if (handle != INVALID_SOCKET)
            closesocket(handle);
        *error =
            QStringLiteral("--osc: cannot send to %1: %2").arg(hostAndPort, qt_error_string(why));
        return nullptr;
    }
    return onSocket(qintptr(handle), hostAndPort);
}

OscSender::~OscSender()
{
    closesocket(SOCKET(m_socket));
}

std::size_t OscSender::sendWaiting()
{
    // Windows sends one datagram a call.
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        const Message &message = m_waiting[i];
        if (::send(SOCKET(m_socket), message.bytes.data(), int(message.size), 0) != SOCKET_ERROR)
            continue;
        const int error = WSAGetLastError();
        // A full buffer is not a failure: message i and those after it stay waiting for the next
        // flush.
        if (error == WSAEWOULDBLOCK || error == WSAENOBUFS)
            return i;
        // Any other error drops only this message, and the loop goes on with the next one.
        countUnsent(1);
        sayOnce(error);
    }
    return m_waiting.size();
}

void OscSender::sayOnce(int error)
{
    // An ICMP answer that nobody listens comes back on the send after it.
    const bool refused = error == WSAECONNRESET || error == WSAECONNREFUSED;
    // On a connected UDP socket, Winsock reports an ICMP port-unreachable answer as WSAECONNRESET.
    // Each kind is logged once for the sender's life.
    bool &said = refused ? m_refusedSaid : m_failureSaid;
    if (!said)
        qCInfo(lcSinks, "OSC: %s: %s%s", qPrintable(m_target), qPrintable(qt_error_string(error)),
               refused ? " (nobody is listening there yet)" : "");
    said = true;
}
