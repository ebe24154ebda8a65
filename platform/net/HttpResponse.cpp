/*
 * Decides from the bytes received so far whether an HTTP/1.x response is whole, still arriving or
 * broken. The parser finds the blank line after the headers, checks the status line, then walks
 * the header lines for the two fields that frame the body. A chunked body goes through its own
 * walk, which joins the pieces. Nothing is kept between calls, so the caller passes the whole
 * buffer again, from its first byte, whenever more has come.
 */
#include "platform/net/HttpResponse.h"

#include <cctype>
#include <cstdint>
#include <optional>

namespace platform {

namespace {

// Headers larger than this are not a version file's answer.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values and char may be signed, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Digits only: an empty string, a sign or a space gives nullopt. The limit of 18 digits keeps the
// sum below 10^18, so it cannot overflow 64 bits.
std::optional<std::uint64_t> decimal(std::string_view s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

HttpResponse malformed(std::string why) {
    HttpResponse r;
    r.state = HttpResponse::State::MALFORMED;
    r.error = std::move(why);
    return r;
}

// Walks the chunks of `data`. COMPLETE with the joined body, INCOMPLETE
// while the last chunk has not arrived, MALFORMED for a bad size line.
HttpResponse dechunk(std::string_view data, bool atEnd) {
    HttpResponse r;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t eol = data.find("\r\n", pos);
        if (eol == std::string_view::npos) break;
        std::string_view sizeLine = data.substr(pos, eol - pos);
        const std::size_t semi = sizeLine.find(';');
        if (semi != std::string_view::npos) sizeLine = sizeLine.substr(0, semi);
        sizeLine = trim(sizeLine);
        // At most 15 hex digits keep the size below 2^60, so the `size + 2` further down cannot
        // wrap around.
        if (sizeLine.empty() || sizeLine.size() > 15) return malformed("bad chunk size");
        std::uint64_t size = 0;
        for (char c : sizeLine) {
            const int u = static_cast<unsigned char>(c);
            if (!std::isxdigit(u)) return malformed("bad chunk size");
            const int digit = std::isdigit(u) ? u - '0' : std::tolower(u) - 'a' + 10;
            size = size * 16 + static_cast<std::uint64_t>(digit);
        }
        const std::size_t dataStart = eol + 2;
        if (size == 0) {
            // Trailer fields, if any, end with an empty line.
            if (data.substr(dataStart, 2) == "\r\n" || data.find("\r\n\r\n", dataStart) != std::string_view::npos) {
                r.state = HttpResponse::State::COMPLETE;
                return r;
            }
            break;
        }
        // The two extra bytes are the line end after the chunk's data. For
        // "4\r\nWiki\r\n0\r\n\r\n" the data starts at 3 and the next size line at 3 + 4 + 2 = 9;
        // the zero there ends the body as "Wiki".
        if (data.size() - dataStart < size + 2) break;
        if (data.substr(dataStart + size, 2) != "\r\n") return malformed("chunk without its line end");
        r.body.append(data.substr(dataStart, size));
        pos = dataStart + size + 2;
    }
    if (atEnd) return malformed("the connection closed inside a chunked body");
    // Chunks joined so far are dropped, since the next call walks them again from the start.
    r.body.clear();
    r.state = HttpResponse::State::INCOMPLETE;
    return r;
}

}  // namespace

HttpResponse HttpResponse::parse(std::string_view raw, bool atEnd) {
    const std::size_t headEnd = raw.find("\r\n\r\n");
    if (headEnd == std::string_view::npos) {
        if (raw.size() > kMaxHeaderBytes) return malformed("response headers too large");
        if (atEnd) return malformed(raw.empty() ? "empty response" : "the connection closed inside the headers");
        // The default state is INCOMPLETE, which asks for more bytes.
        return {};
    }
    if (headEnd > kMaxHeaderBytes) return malformed("response headers too large");

    const std::string_view head = raw.substr(0, headEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string_view statusLine = head.substr(0, lineEnd);
    // "HTTP/1.x NNN[ reason]"
    if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." ||
        !std::isdigit(static_cast<unsigned char>(statusLine[7])) || statusLine[8] != ' ' ||
        (statusLine.size() > 12 && statusLine[12] != ' '))
        return malformed("bad status line");
    // In "HTTP/1.1 200 OK" the code is the three characters from index 9. A value such as "099" is
    // refused.
    const auto status = decimal(statusLine.substr(9, 3));
    if (!status || *status < 100) return malformed("bad status line");

    bool chunked = false;
    std::optional<std::uint64_t> length;
    // lineEnd stands on the line end before the header to read, so the line starts two bytes
    // later. With no headers it is npos from the outset and the loop is skipped.
    while (lineEnd != std::string_view::npos) {
        const std::size_t next = head.find("\r\n", lineEnd + 2);
        const std::string_view line = head.substr(lineEnd + 2, next == std::string_view::npos ? std::string_view::npos
                                                                                              : next - lineEnd - 2);
        lineEnd = next;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return malformed("bad header line");
        const std::string name = lower(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        if (name == "transfer-encoding") {
            const std::string v = lower(value);
            chunked = v.size() >= 7 && v.compare(v.size() - 7, 7, "chunked") == 0;
            if (!chunked) return malformed("unsupported transfer encoding \"" + std::string(value) + "\"");
        } else if (name == "content-length") {
            const auto n = decimal(value);
            // A repeated length is accepted only when it has the same value, as two different ones
            // would leave the body's end ambiguous.
            if (!n || (length && *length != *n)) return malformed("bad Content-Length");
            length = n;
        }
    }

    HttpResponse r;
    r.status = static_cast<int>(*status);
    const std::string_view data = raw.substr(headEnd + 4);
    // These statuses carry no body, so the framing headers are ignored and nothing more is
    // awaited.
    if (r.status == 204 || r.status == 304 || r.status < 200) {
        r.state = State::COMPLETE;
        return r;
    }
    // Tested before the length, so chunked framing wins when both headers are present.
    if (chunked) {
        HttpResponse d = dechunk(data, atEnd);
        d.status = r.status;
        return d;
    }
    if (length) {
        if (data.size() < *length) {
            if (atEnd) return malformed("the connection closed before the whole body arrived");
            return r;
        }
        // Bytes beyond the announced length are left out of the body.
        r.body.assign(data.substr(0, *length));
        r.state = State::COMPLETE;
        return r;
    }
    // No framing: the body runs to the end of the connection.
    if (!atEnd) return r;
    r.body.assign(data);
    r.state = State::COMPLETE;
    return r;
}

}  // namespace platform
