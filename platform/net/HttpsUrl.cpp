/*
 * Splits an https address into host, port and request target, checking each piece before it is
 * handed out. parse runs a character check over the whole string, then takes the scheme, the
 * authority, the port digits and last the target. The first failed check sets the error and
 * returns nullopt, so a half-filled value never leaves it. hostHeader puts back the IPv6 brackets
 * that parse removed.
 */
#include "platform/net/HttpsUrl.h"

#include <cctype>

namespace platform {

namespace {

// Only the letters of s are folded, so the prefix must be passed in lower case.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool hostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

}  // namespace

std::string HttpsUrl::hostHeader() const {
    // A colon can only come from an IPv6 literal, because hostChar refuses it in names. Host "::1"
    // with port 8443 gives "[::1]:8443".
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != 443) h += ":" + std::to_string(port);
    return h;
}

std::optional<HttpsUrl> HttpsUrl::parse(const std::string& url, std::string& error) {
    for (unsigned char c : url) {
        // Host and target are both cut from this string, so no line break can reach the request.
        // Bytes from 0x7F up fail too: non-ASCII text must arrive already encoded.
        if (c <= 0x20 || c >= 0x7F) {
            error = "the address holds a space or a control character";
            return std::nullopt;
        }
    }
    if (!startsWithNoCase(url, "https://")) {
        error = "only https addresses are requested";
        return std::nullopt;
    }
    const std::size_t authStart = 8;
    std::size_t authEnd = url.find_first_of("/?#", authStart);
    if (authEnd == std::string::npos) authEnd = url.size();
    const std::string authority = url.substr(authStart, authEnd - authStart);
    if (authority.find('@') != std::string::npos) {
        error = "user information in the address is refused";
        return std::nullopt;
    }

    HttpsUrl out;
    std::string portText;
    if (!authority.empty() && authority.front() == '[') {
        // The literal itself holds colons, so a port is looked for only after the closing bracket.
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            error = "unclosed IPv6 literal";
            return std::nullopt;
        }
        out.host = authority.substr(1, close - 1);
        for (char c : out.host) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                error = "bad IPv6 literal";
                return std::nullopt;
            }
        }
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                error = "text after the IPv6 literal";
                return std::nullopt;
            }
            portText = rest.substr(1);
            if (portText.empty()) {
                error = "empty port";
                return std::nullopt;
            }
        }
    } else {
        const std::size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            // A second colon stays in the port text and fails the digit test: "a:1:2" is refused
            // as port "1:2".
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                error = "empty port";
                return std::nullopt;
            }
        }
        for (char c : out.host) {
            if (!hostChar(c)) {
                error = "bad character in the host name";
                return std::nullopt;
            }
        }
    }
    if (out.host.empty()) {
        error = "the address names no host";
        return std::nullopt;
    }
    if (!portText.empty()) {
        unsigned long port = 0;
        for (char c : portText) {
            // Testing the value before the next digit is added keeps it from overflowing: it can
            // reach 655359 at most.
            if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535) {
                error = "bad port \"" + portText + "\"";
                return std::nullopt;
            }
            port = port * 10 + static_cast<unsigned long>(c - '0');
        }
        // Catches what the last digit pushed over the limit: 70000 passes the loop and is refused
        // here.
        if (port == 0 || port > 65535) {
            error = "bad port \"" + portText + "\"";
            return std::nullopt;
        }
        out.port = static_cast<std::uint16_t>(port);
    }

    std::string target = url.substr(authEnd);
    const std::size_t hash = target.find('#');
    if (hash != std::string::npos) target.resize(hash);
    // The fragment is cut first, so "#top" leaves nothing and becomes "/", while "?q=1" becomes
    // "/?q=1".
    if (target.empty() || target.front() == '?') target.insert(0, "/");
    out.target = target;
    return out;
}

}  // namespace platform
