/*
 * Fetches one https address with a single GET and gives back the body, or an error text naming the
 * step that failed. The address is checked and the TLS contexts are prepared before a socket is
 * opened; then come the connection, the handshake, the request and a read loop that ends when the
 * response parser needs no more. The socket callbacks do their own waiting, so the TLS calls
 * behave as blocking ones although the socket is non-blocking. Those waits share one deadline and
 * one cancel flag, and they record why they gave up so that the error text can say it.
 */
#include "platform/net/HttpsFetch.h"

#include <fcntl.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/net/HttpResponse.h"
#include "platform/net/HttpsUrl.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// While waiting on the socket the cancel flag is looked at this often.
constexpr int kCancelCheckMs = 50;

std::string tlsError(int code) {
    char buf[160];
    mbedtls_strerror(code, buf, sizeof buf);
    return buf;
}

// The socket under the TLS layer, with the request's deadline: every wait
// for it to become readable or writable ends at the deadline or on cancel.
struct Link {
    int fd = -1;
    Clock::time_point deadline;
    const std::atomic<bool>* cancel = nullptr;
    bool timedOut = false;
    // Set by wait and read later by failure, because the TLS layer passes on only an error code.
    bool cancelled = false;
    std::string socketError;

    ~Link() {
        if (fd >= 0) ::close(fd);
    }

    // True once the socket is ready for `events` (or has an error the next
    // call will report).
    bool wait(short events) {
        // Each round checks the cancel flag before the deadline, so a cancel is reported as such
        // even when the time is also up. With 120 ms left and nothing arriving, the polls last
        // about 50, 50 and 20 ms.
        for (;;) {
            if (cancel && cancel->load()) {
                cancelled = true;
                return false;
            }
            const auto now = Clock::now();
            if (now >= deadline) {
                timedOut = true;
                return false;
            }
            // Rounded up, so that a last fraction of a millisecond does not become a zero timeout
            // and a busy loop.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            pollfd p{fd, events, 0};
            const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kCancelCheckMs)));
            if (r > 0) return true;
            // A poll that ran out (0) or was interrupted by a signal goes round again.
            if (r < 0 && errno != EINTR) {
                socketError = std::strerror(errno);
                return false;
            }
        }
    }
};

// Send callback for mbedTLS. It waits until the socket takes data and may send less than `len`;
// the library sends the rest with further calls.
int linkSend(void* ctx, const unsigned char* buf, size_t len) {
    Link& l = *static_cast<Link*>(ctx);
    for (;;) {
        if (!l.wait(POLLOUT)) return MBEDTLS_ERR_NET_SEND_FAILED;
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; otherwise SIGPIPE could
        // end the process.
        const ssize_t n = ::send(l.fd, buf, len, MSG_NOSIGNAL);
        if (n >= 0) return static_cast<int>(n);
        // Readiness can be gone by the time of the call, so these errors mean waiting again, still
        // under the same deadline.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        l.socketError = std::strerror(errno);
        return errno == EPIPE || errno == ECONNRESET ? MBEDTLS_ERR_NET_CONN_RESET : MBEDTLS_ERR_NET_SEND_FAILED;
    }
}

// Receive callback, the counterpart of linkSend. A return of 0 means the peer closed the
// connection, which the library reports to the read loop as an end of stream.
int linkRecv(void* ctx, unsigned char* buf, size_t len) {
    Link& l = *static_cast<Link*>(ctx);
    for (;;) {
        if (!l.wait(POLLIN)) return MBEDTLS_ERR_NET_RECV_FAILED;
        const ssize_t n = ::recv(l.fd, buf, len, 0);
        if (n >= 0) return static_cast<int>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        l.socketError = std::strerror(errno);
        return errno == ECONNRESET ? MBEDTLS_ERR_NET_CONN_RESET : MBEDTLS_ERR_NET_RECV_FAILED;
    }
}

// The error text of a failed socket or TLS step: the deadline and the cancel
// flag first, as they are the cause of whatever the layer reports.
std::string failure(const Link& l, const std::string& step, int code, long long timeoutMs) {
    if (l.cancelled) return step + ": cancelled";
    if (l.timedOut) return step + ": timed out after " + std::to_string(timeoutMs) + " ms";
    if (!l.socketError.empty()) return step + ": " + l.socketError;
    return step + ": " + tlsError(code);
}

// Opens a non-blocking TCP connection to one of the host's addresses.
bool connectTo(Link& l, const HttpsUrl& url, long long timeoutMs, std::string& error) {
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are asked for and tried in the order the resolver gives.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string port = std::to_string(url.port);
    const int rc = ::getaddrinfo(url.host.c_str(), port.c_str(), &hints, &list);
    if (rc != 0) {
        // For EAI_SYSTEM the actual reason is in errno; the other codes have their own texts.
        error = "cannot resolve \"" + url.host + "\": " + (rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc));
        return false;
    }
    std::string last = "no address";
    for (addrinfo* a = list; a; a = a->ai_next) {
        // Non-blocking, so that connect returns at once and wait can apply the deadline;
        // close-on-exec keeps the socket out of programs the process starts.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            last = std::strerror(errno);
            continue;
        }
        // Stored before connecting because wait polls l.fd. From here the Link also closes it if
        // nothing else does.
        l.fd = fd;
        int err = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                err = errno;
            } else if (l.wait(POLLOUT)) {
                socklen_t len = sizeof err;
                // A writable socket only says that the attempt has ended; SO_ERROR tells whether
                // it succeeded.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            } else {
                break;  // deadline or cancel: no other address gets a turn
            }
        }
        if (err == 0 && !l.timedOut && !l.cancelled) {
            ::freeaddrinfo(list);
            // The connected socket stays in l.fd, owned by the Link.
            return true;
        }
        if (err != 0) last = std::strerror(err);
        ::close(fd);
        // Forgotten once closed, so that the destructor cannot close a number that may since
        // belong to another file.
        l.fd = -1;
    }
    ::freeaddrinfo(list);
    const std::string where = "cannot connect to " + url.hostHeader();
    if (l.cancelled)
        error = where + ": cancelled";
    else if (l.timedOut)
        error = where + ": timed out after " + std::to_string(timeoutMs) + " ms";
    else
        error = where + ": " + last;
    // Still open when the loop was left by the break.
    if (l.fd >= 0) {
        ::close(l.fd);
        l.fd = -1;
    }
    return false;
}

// The TLS contexts of one request, freed in reverse order of their set-up.
struct Tls {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_x509_crt trusted;
    mbedtls_ssl_config config;
    mbedtls_ssl_context ssl;

    // All five are initialised before any step can fail, so the destructor may free them on every
    // early return.
    Tls() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_x509_crt_init(&trusted);
        mbedtls_ssl_config_init(&config);
        mbedtls_ssl_init(&ssl);
    }
    ~Tls() {
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&config);
        mbedtls_x509_crt_free(&trusted);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }
    // The contexts point at one another once configured, so a copy would refer to the original's
    // members and free them twice.
    Tls(const Tls&) = delete;
    Tls& operator=(const Tls&) = delete;
};

// The verifier's reasons on one line.
std::string verifyReasons(std::uint32_t flags) {
    char buf[512];
    const int n = mbedtls_x509_crt_verify_info(buf, sizeof buf, "", flags);
    std::string text = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            if (!out.empty()) out += "; ";
            out += text.substr(start, end - start);
        }
        start = end + 1;
    }
    return out.empty() ? "flags " + std::to_string(flags) : out;
}

}  // namespace

HttpsFetchResult httpsFetch(const std::string& urlText, const HttpsFetchOptions& options) {
    HttpsFetchResult result;
    std::string error;
    const auto url = HttpsUrl::parse(urlText, error);
    if (!url) {
        result.error = "bad address: " + error;
        return result;
    }
    const long long timeoutMs = options.timeout.count();

    Tls tls;
    static const char kPersonal[] = "torv-https-get";
    // The generator must be seeded before the handshake draws from it. The label is passed without
    // its terminating zero.
    int rc = mbedtls_ctr_drbg_seed(&tls.drbg, mbedtls_entropy_func, &tls.entropy,
                                   reinterpret_cast<const unsigned char*>(kPersonal), sizeof kPersonal - 1);
    if (rc != 0) {
        result.error = "cannot seed the random generator: " + tlsError(rc);
        return result;
    }
    // A bundle may hold a few certificates this library cannot read (a
    // positive count); the rest still serve.
    rc = mbedtls_x509_crt_parse_file(&tls.trusted, options.trustStore.c_str());
    // A version still at 0 means that no certificate was loaded, which would leave nothing to
    // verify a server against.
    if (rc < 0 || tls.trusted.version == 0) {
        result.error = "cannot read the trust store \"" + options.trustStore + "\"" +
                       (rc < 0 ? ": " + tlsError(rc) : std::string());
        return result;
    }
    rc = mbedtls_ssl_config_defaults(&tls.config, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                     MBEDTLS_SSL_PRESET_DEFAULT);
    if (rc != 0) {
        result.error = "TLS set-up failed: " + tlsError(rc);
        return result;
    }
    // With this mode the handshake itself fails when the certificate does not verify, so no
    // request is sent to such a server.
    mbedtls_ssl_conf_authmode(&tls.config, MBEDTLS_SSL_VERIFY_REQUIRED);
    // The configuration keeps pointers to the chain and the generator, which therefore have to
    // live as long as it does; all are members of `tls`.
    mbedtls_ssl_conf_ca_chain(&tls.config, &tls.trusted, nullptr);
    mbedtls_ssl_conf_rng(&tls.config, mbedtls_ctr_drbg_random, &tls.drbg);
    // Version 3.3 in the protocol's numbering is TLS 1.2.
    mbedtls_ssl_conf_min_version(&tls.config, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
    rc = mbedtls_ssl_setup(&tls.ssl, &tls.config);
    // Names the host the certificate must be issued for, and sends it to the server in the
    // handshake, so it has to be set before that.
    if (rc == 0) rc = mbedtls_ssl_set_hostname(&tls.ssl, url->host.c_str());
    if (rc != 0) {
        result.error = "TLS set-up failed: " + tlsError(rc);
        return result;
    }

    Link link;
    // One deadline for the whole exchange, not one per step. It starts before the name lookup, so
    // time spent there shortens the waits that follow.
    link.deadline = Clock::now() + options.timeout;
    link.cancel = options.cancel;
    if (!connectTo(link, *url, timeoutMs, result.error)) return result;
    // The library keeps the address of `link` for its callbacks, so `link` must stay in place
    // while `tls.ssl` is used.
    mbedtls_ssl_set_bio(&tls.ssl, &link, linkSend, linkRecv, nullptr);

    while ((rc = mbedtls_ssl_handshake(&tls.ssl)) != 0) {
        if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
        const std::uint32_t flags = mbedtls_ssl_get_verify_result(&tls.ssl);
        // Only a real set of flags is spelled out: 0 means no recorded reason, and all bits set
        // means that no result is available.
        if (rc == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED && flags != 0 && flags != static_cast<std::uint32_t>(-1))
            result.error = "certificate of " + url->host + " refused: " + verifyReasons(flags);
        else
            result.error = failure(link, "TLS handshake with " + url->hostHeader() + " failed", rc, timeoutMs);
        return result;
    }

    // "Connection: close" makes the server end the stream after its answer, which is what marks
    // the end of a body sent without a length or chunks.
    const std::string request = "GET " + url->target + " HTTP/1.1\r\nHost: " + url->hostHeader() +
                                "\r\nUser-Agent: torv\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    std::size_t sent = 0;
    while (sent < request.size()) {
        // A call may take only part of the request, so `sent` moves on by what was accepted.
        rc = mbedtls_ssl_write(&tls.ssl, reinterpret_cast<const unsigned char*>(request.data()) + sent,
                               request.size() - sent);
        if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
        if (rc < 0) {
            result.error = failure(link, "sending the request failed", rc, timeoutMs);
            return result;
        }
        sent += static_cast<std::size_t>(rc);
    }

    std::string raw;
    unsigned char buf[16 * 1024];
    HttpResponse response;
    for (;;) {
        rc = mbedtls_ssl_read(&tls.ssl, buf, sizeof buf);
        if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
        // The end of the stream, with or without the TLS close message; the
        // response's own framing says whether it is whole.
        const bool atEnd = rc == 0 || rc == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || rc == MBEDTLS_ERR_SSL_CONN_EOF;
        if (rc < 0 && !atEnd) {
            result.error = failure(link, "reading the answer failed", rc, timeoutMs);
            return result;
        }
        if (rc > 0) {
            raw.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(rc));
            // The limit covers everything received, headers and chunk lines included, not just the
            // body.
            if (raw.size() > options.maxResponseBytes) {
                result.error = "the answer is larger than " + std::to_string(options.maxResponseBytes) + " bytes";
                return result;
            }
        }
        // The parser starts from the first byte each time. Once atEnd is true it no longer answers
        // INCOMPLETE, so the loop cannot read past the end of the stream.
        response = HttpResponse::parse(raw, atEnd);
        if (response.state != HttpResponse::State::INCOMPLETE) break;
    }
    if (response.state == HttpResponse::State::MALFORMED) {
        result.error = "bad answer: " + response.error;
        return result;
    }
    // Filled in before the range check, so the caller also sees the status of a refused answer
    // such as 404. Redirects are not followed and end as errors too.
    result.status = response.status;
    if (response.status < 200 || response.status > 299) {
        result.error = "HTTP status " + std::to_string(response.status);
        return result;
    }
    result.ok = true;
    result.body = std::move(response.body);
    // Tells the server that the stream ends here. The body is already complete, so the outcome of
    // this call is not looked at.
    mbedtls_ssl_close_notify(&tls.ssl);
    return result;
}

}  // namespace platform
