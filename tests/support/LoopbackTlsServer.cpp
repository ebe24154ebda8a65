/*
 * Makes certificates with Mbed TLS and runs a small TLS server on a background thread. A
 * TestAuthority signs itself first and then issues host certificates; such a key pair is handed to
 * a LoopbackTlsServer, whose constructor opens the port and starts the thread. That thread accepts
 * connections one at a time and either holds them open in silence or carries each through
 * handshake, request and response. The request text crosses threads under a mutex, while the stop
 * flag and the connection count are atomics.
 */
#include "tests/support/LoopbackTlsServer.h"

#include <arpa/inet.h>
#include <mbedtls/bignum.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace nettest {

namespace {

// Mbed TLS set-up calls answer 0 on success and a negative code on failure; this turns the code
// into an exception that names the step.
void check(int rc, const char* what) {
    if (rc != 0) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(rc));
}

// The generator keeps a pointer to the entropy context for later reseeding, so both live side by
// side, must not be moved, and are freed generator first.
struct Random {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    Random() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        check(mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0), "seeding");
    }
    ~Random() {
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }
};

// A fresh P-256 key.
struct Key {
    mbedtls_pk_context pk;
    explicit Key(Random& rng) {
        mbedtls_pk_init(&pk);
        check(mbedtls_pk_setup(&pk, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)), "key set-up");
        check(mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(pk), mbedtls_ctr_drbg_random, &rng.drbg),
              "key generation");
    }
    ~Key() { mbedtls_pk_free(&pk); }
    std::string pem() {
        unsigned char buf[4096] = {};
        // The writer ends the PEM text with a null byte, so the buffer can be read as a C string.
        check(mbedtls_pk_write_key_pem(&pk, buf, sizeof buf), "key PEM");
        return reinterpret_cast<const char*>(buf);
    }
};

// Passing the same key and name as subject and issuer gives a self-signed certificate, which is
// how the authority makes its own. Errors gather in rc and each later step that can fail is
// skipped, so the contexts are freed before check() throws.
std::string makeCert(Random& rng, Key& subject, const std::string& subjectName, Key& issuer,
                     const std::string& issuerName, bool authority, int serialNumber) {
    mbedtls_x509write_cert crt;
    mbedtls_x509write_crt_init(&crt);
    mbedtls_mpi serial;
    mbedtls_mpi_init(&serial);
    unsigned char buf[4096] = {};
    int rc = mbedtls_mpi_lset(&serial, serialNumber);
    mbedtls_x509write_crt_set_version(&crt, MBEDTLS_X509_CRT_VERSION_3);
    mbedtls_x509write_crt_set_md_alg(&crt, MBEDTLS_MD_SHA256);
    mbedtls_x509write_crt_set_subject_key(&crt, &subject.pk);
    mbedtls_x509write_crt_set_issuer_key(&crt, &issuer.pk);
    if (rc == 0) rc = mbedtls_x509write_crt_set_subject_name(&crt, subjectName.c_str());
    if (rc == 0) rc = mbedtls_x509write_crt_set_issuer_name(&crt, issuerName.c_str());
    if (rc == 0) rc = mbedtls_x509write_crt_set_serial(&crt, &serial);
    if (rc == 0) rc = mbedtls_x509write_crt_set_validity(&crt, "20200101000000", "20491231235959");
    // The -1 sets no limit on the length of the chain below an authority.
    if (rc == 0) rc = mbedtls_x509write_crt_set_basic_constraints(&crt, authority ? 1 : 0, -1);
    if (rc == 0 && authority)
        rc = mbedtls_x509write_crt_set_key_usage(&crt, MBEDTLS_X509_KU_KEY_CERT_SIGN | MBEDTLS_X509_KU_CRL_SIGN);
    if (rc == 0) rc = mbedtls_x509write_crt_pem(&crt, buf, sizeof buf, mbedtls_ctr_drbg_random, &rng.drbg);
    mbedtls_mpi_free(&serial);
    mbedtls_x509write_crt_free(&crt);
    check(rc, "certificate writing");
    return reinterpret_cast<const char*>(buf);
}

}  // namespace

struct TestAuthority::Impl {
    Random rng;
    // Needs rng already seeded, so rng must stay declared above it.
    Key key{rng};
    std::string name;
    // Goes up with each certificate: the authority's own takes 1, the first issued one 2.
    int serial = 1;
};

TestAuthority::TestAuthority(const std::string& name) : _impl(std::make_unique<Impl>()) {
    // Kept whole because issued certificates must carry exactly this text as issuer for a client
    // to link them to the authority.
    _impl->name = "CN=" + name + ",O=Torv Test";
    _self.keyPem = _impl->key.pem();
    _self.certPem = makeCert(_impl->rng, _impl->key, _impl->name, _impl->key, _impl->name, true, _impl->serial++);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TestAuthority::~TestAuthority() = default;

void TestAuthority::writeTrustStore(const std::filesystem::path& file) const {
    // The temporary stream closes at the end of the statement, so the file is written out when the
    // call returns.
    std::ofstream(file, std::ios::binary) << _self.certPem;
}

// Each call generates a new key pair and uses up a serial number; the certificate is marked as not
// being an authority, so it cannot sign others.
KeyPair TestAuthority::issue(const std::string& hostName) {
    Key key(_impl->rng);
    KeyPair out;
    out.keyPem = key.pem();
    out.certPem = makeCert(_impl->rng, key, "CN=" + hostName + ",O=Torv Test", _impl->key, _impl->name, false,
                           _impl->serial++);
    return out;
}

namespace {

// mbedtls_net_send without SIGPIPE when the client has hung up.
int sendNoSignal(void* ctx, const unsigned char* buf, size_t len) {
    const int fd = static_cast<mbedtls_net_context*>(ctx)->fd;
    const ssize_t n = ::send(fd, buf, len, MSG_NOSIGNAL);
    return n >= 0 ? static_cast<int>(n) : MBEDTLS_ERR_NET_SEND_FAILED;
}

// Binds to port 0, which lets the system choose a free port, then reads the choice back into
// `port`. The socket is not listening yet, and the caller must close it.
int bindLoopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

std::uint16_t closedLoopbackPort() {
    std::uint16_t port = 0;
    ::close(bindLoopback(port));
    return port;
}

// The socket listens before the thread starts, so a client may connect as soon as the constructor
// returns; the backlog holds it until serve() accepts.
LoopbackTlsServer::LoopbackTlsServer(KeyPair identity, Mode mode, std::string response)
    : _identity(std::move(identity)), _mode(mode), _response(std::move(response)) {
    _listenFd = bindLoopback(_port);
    if (::listen(_listenFd, 8) != 0) throw std::runtime_error("listen failed");
    _thread = std::thread([this] { serve(); });
}

// The join must come before the closes: the thread uses _listenFd and adds to _held without a
// lock.
LoopbackTlsServer::~LoopbackTlsServer() {
    _stop = true;
    if (_thread.joinable()) _thread.join();
    for (int fd : _held) ::close(fd);
    ::close(_listenFd);
}

std::string LoopbackTlsServer::lastRequest() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastRequest;
}

// The 20 ms poll limit is what lets an idle thread notice _stop; a connection being answered is
// finished first.
void LoopbackTlsServer::serve() {
    while (!_stop) {
        pollfd p{_listenFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted before the handshake, so connections whose handshake fails are included.
        ++_accepted;
        if (_mode == Mode::SILENT) {
            // Closing here would show the client an end of stream; keeping the socket open makes
            // it wait for data instead.
            _held.push_back(fd);
            continue;
        }
        answer(fd);
        ::close(fd);
    }
}

// Any failure just ends this connection without a report to the test. The descriptor stays the
// caller's to close.
void LoopbackTlsServer::answer(int fd) {
    Random rng;
    mbedtls_x509_crt cert;
    mbedtls_pk_context key;
    mbedtls_ssl_config conf;
    mbedtls_ssl_context ssl;
    // All contexts are initialised before the first step that can fail, so the frees at the end
    // are valid however far the set-up got.
    mbedtls_x509_crt_init(&cert);
    mbedtls_pk_init(&key);
    mbedtls_ssl_config_init(&conf);
    mbedtls_ssl_init(&ssl);
    mbedtls_net_context net;
    net.fd = fd;

    // For PEM input the parser wants the length to include the ending null byte, hence the + 1
    // here and for the key.
    int rc = mbedtls_x509_crt_parse(&cert, reinterpret_cast<const unsigned char*>(_identity.certPem.c_str()),
                                    _identity.certPem.size() + 1);
    if (rc == 0)
        rc = mbedtls_pk_parse_key(&key, reinterpret_cast<const unsigned char*>(_identity.keyPem.c_str()),
                                  _identity.keyPem.size() + 1, nullptr, 0);
    if (rc == 0)
        rc = mbedtls_ssl_config_defaults(&conf, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                         MBEDTLS_SSL_PRESET_DEFAULT);
    if (rc == 0) {
        mbedtls_ssl_conf_rng(&conf, mbedtls_ctr_drbg_random, &rng.drbg);
        // A client that stops talking does not hold the test up.
        mbedtls_ssl_conf_read_timeout(&conf, 2000);
        // The configuration keeps pointers to cert and key, so both must outlive it.
        rc = mbedtls_ssl_conf_own_cert(&conf, &cert, &key);
    }
    if (rc == 0) rc = mbedtls_ssl_setup(&ssl, &conf);
    if (rc == 0) {
        // The read timeout only takes effect through the last callback, the one that accepts a
        // timeout; the plain receive callback is therefore null.
        mbedtls_ssl_set_bio(&ssl, &net, sendNoSignal, nullptr, mbedtls_net_recv_timeout);
        while ((rc = mbedtls_ssl_handshake(&ssl)) == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
        }
    }
    if (rc == 0) {
        std::string head;
        unsigned char buf[1024];
        // Searches all the text so far, so a blank line split between two reads is still found.
        // Body bytes that arrive in the same read stay in head. On a timeout or hang-up the loop
        // ends with what has come.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const int n = mbedtls_ssl_read(&ssl, buf, sizeof buf);
            if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
            if (n <= 0) break;
            head.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
        }
        {
            // Stored before the response goes out, so a client that has received response bytes
            // finds its own request in lastRequest().
            std::lock_guard<std::mutex> lock(_mutex);
            _lastRequest = head;
        }
        std::size_t sent = 0;
        // One write may take only part of the data: a TLS record carries at most 16384 bytes, so a
        // 20000-byte response needs at least two passes. A retry leaves `sent` alone and so
        // repeats the same arguments, as the library requires.
        while (sent < _response.size()) {
            const int n = mbedtls_ssl_write(&ssl, reinterpret_cast<const unsigned char*>(_response.data()) + sent,
                                            _response.size() - sent);
            if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        // Tells the client that the data ended on purpose and was not cut off.
        mbedtls_ssl_close_notify(&ssl);
    }
    // Freed from user to used: the session refers to the configuration, which refers to the key
    // and certificate.
    mbedtls_ssl_free(&ssl);
    mbedtls_ssl_config_free(&conf);
    mbedtls_pk_free(&key);
    mbedtls_x509_crt_free(&cert);
}

}  // namespace nettest
