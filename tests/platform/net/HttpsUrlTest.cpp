/*
 * Checks how an https address is split into the parts needed to connect and to send a request, and
 * which addresses are refused. Both tests walk a table through the same parse call, which returns
 * either a value or nothing plus an error text.
 */
#include "platform/net/HttpsUrl.h"

#include <gtest/gtest.h>

namespace {

using platform::HttpsUrl;

TEST(HttpsUrl, AddressesTakenApart) {
    struct Row {
        const char* url;
        const char* host;
        int port;
        const char* target;
        // Unlike host, this keeps the brackets of an IPv6 address. The port appears only when it
        // differs from 443, even if the address spelled 443 out.
        const char* hostHeader;
    };
    const Row rows[] = {
        {"https://example.org/a/version.downloadMe", "example.org", 443, "/a/version.downloadMe", "example.org"},
        {"HTTPS://Example.org", "Example.org", 443, "/", "Example.org"},
        {"https://localhost:8443/v?x=1#frag", "localhost", 8443, "/v?x=1", "localhost:8443"},
        {"https://host?q", "host", 443, "/?q", "host"},
        {"https://[::1]:9000/p", "::1", 9000, "/p", "[::1]:9000"},
        {"https://127.0.0.1:443/", "127.0.0.1", 443, "/", "127.0.0.1"},
    };
    for (const Row& r : rows) {
        std::string error;
        const auto u = HttpsUrl::parse(r.url, error);
        // Must be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(u.has_value()) << r.url << ": " << error;
        EXPECT_EQ(u->host, r.host) << r.url;
        EXPECT_EQ(u->port, r.port) << r.url;
        EXPECT_EQ(u->target, r.target) << r.url;
        EXPECT_EQ(u->hostHeader(), r.hostHeader) << r.url;
    }
}

TEST(HttpsUrl, RefusedAddresses) {
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535.
    const char* rows[] = {
        "http://example.org/",          // never in the clear
        "ftp://example.org/",
        "example.org/version",
        "https://",
        "https:///path",
        "https://user:pw@example.org/",  // user information
        "https://example.org:0/",
        "https://example.org:65536/",
        "https://example.org:/",
        "https://example.org:12ab/",
        "https://exa mple.org/",
        "https://example.org/a\r\nHost: evil",  // header injection
        "https://[::1/",
        "https://[::1]x/",
        "https://ex%41mple.org/",
    };
    for (const char* url : rows) {
        // Fresh for each address, so a message left by an earlier row cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(HttpsUrl::parse(url, error).has_value()) << url;
        EXPECT_FALSE(error.empty()) << url;
    }
}

}  // namespace
