/*
 * Checks the rules for which socket files may be connected to, then a real connection in a
 * temporary directory. The first test runs the decision on made-up file statuses, so it needs no
 * second user account. The second reads the status of real files, checks that connect refuses with
 * the same messages, and then takes one connection through idle, data and closed. Listener, peer
 * and client all live in one thread, so the order of the calls matters.
 */
#include "platform/net/LocalSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(LocalSocket, OnlyTheUsersOwnSocketsAreConnectedTo) {
    struct Row {
        // Filled in the order exists, isSocket, owner.
        platform::SocketFileStatus status;
        std::uint32_t user;
        const char* refusal;  // empty: allowed
    };
    // User 0 gets no exception: a socket owned by 1000 is refused to it as well.
    const Row rows[] = {
        {{true, true, 1000}, 1000, ""},
        {{true, true, 1001}, 1000, "owned by user 1001, not by this user"},
        {{true, true, 1000}, 0, "owned by user 1000, not by this user"},  // root too
        {{true, false, 1000}, 1000, "not a socket"},
        {{false, false, 0}, 0, "no such socket"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(platform::socketFileRefusal(r.status, r.user), r.refusal)
            << r.status.exists << r.status.isSocket << " " << r.status.owner << " " << r.user;
}

TEST(LocalSocket, StatusOfRealFilesAndTheConnectRefusals) {
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // created.
    char tmpl[] = "/tmp/torv-localsocket-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const std::string sock = (dir / "live").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The structure starts zeroed and the copy stops one byte short, so the path stays terminated.
    std::strncpy(a.sun_path, sock.c_str(), sizeof(a.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    // Listening lets the later connect finish through the backlog before accept is called; without
    // that, this single thread would block itself.
    ASSERT_EQ(::listen(listener, 1), 0);
    { std::ofstream(dir / "file") << "x"; }
    // Points at the live socket, so a status check that followed links would report a socket here
    // and connect would be let through.
    fs::create_symlink(sock, dir / "link");

    const platform::SocketFileStatus live = platform::socketFileStatus(sock);
    EXPECT_TRUE(live.exists && live.isSocket);
    EXPECT_EQ(live.owner, platform::currentUser());
    EXPECT_FALSE(platform::socketFileStatus((dir / "file").string()).isSocket);
    EXPECT_FALSE(platform::socketFileStatus((dir / "link").string()).isSocket) << "a link is not followed";
    EXPECT_FALSE(platform::socketFileStatus((dir / "none").string()).exists);

    platform::LocalSocket s;
    std::string error;
    EXPECT_FALSE(s.connect((dir / "link").string(), error));
    EXPECT_EQ(error, "not a socket");
    EXPECT_FALSE(s.connect((dir / "none").string(), error));
    EXPECT_EQ(error, "no such socket");
    ASSERT_TRUE(s.connect(sock, error)) << error;
    EXPECT_TRUE(s.isOpen());

    // Nothing waiting: the read comes back within its wait.
    std::string in;
    // The connection is still waiting in the backlog and nobody has sent anything, so the 10 ms
    // run out.
    EXPECT_EQ(s.read(in, 100, std::chrono::milliseconds(10)), platform::LocalSocket::ReadStatus::Idle);
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    EXPECT_EQ(s.read(in, 100, std::chrono::milliseconds(1000)), platform::LocalSocket::ReadStatus::Data);
    EXPECT_EQ(in, "abc");
    ::close(peer);
    // The three bytes were consumed above, so the end of the stream is all that is left to report.
    EXPECT_EQ(s.read(in, 100, std::chrono::milliseconds(1000)), platform::LocalSocket::ReadStatus::Closed);
    // A write to a closed peer fails without a SIGPIPE.
    EXPECT_FALSE(s.writeAll("x", std::chrono::milliseconds(10)) && s.writeAll("y", std::chrono::milliseconds(10)));

    ::close(listener);
    // With an error code passed in, a failed cleanup does not throw and so does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
