// The client against a real socket.io 4 server on 127.0.0.1.
#include "peer.h"
#include "testca.h"

#include "sio/client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <set>
#include <tuple>

using sio::message;

namespace {

// What the client's listeners said, in order.
class Recorder
{
public:
    // Appends under the mutex and notifies only after the lock scope ends, so a woken waiter does
    // not at once block on the lock. Every waiter rechecks its own count, so one notify_all serves
    // waits on any item.
    void add(const std::string &item)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(item);
        }
        cv_.notify_all();
    }

    // Waits until `item` has been said `n` times in all.
    bool wait(const std::string &item, std::size_t n = 1, int timeoutMs = 20000)
    {
        // The count is of every occurrence since the Recorder was made, not of new ones. For
        // example, wait("open", 2) after one open returns only when a second open arrives. It
        // returns false if the timeout passes first.
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return countLocked(item) >= n; });
    }

    std::size_t count(const std::string &item)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return countLocked(item);
    }

    std::vector<std::string> items()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_;
    }

    // Filters a copy taken by items(), so the mutex is not held while comparing. compare(0,
    // prefix.size(), prefix) treats an item shorter than the prefix as no match.
    std::vector<std::string> startingWith(const std::string &prefix)
    {
        std::vector<std::string> out;
        for (const auto &i : items())
            if (i.compare(0, prefix.size(), prefix) == 0)
                out.push_back(i);
        return out;
    }

private:
    // The caller must already hold mutex_. wait() calls it from inside the condition variable's
    // predicate, where the lock is held.
    std::size_t countLocked(const std::string &item) const
    {
        return static_cast<std::size_t>(std::count(items_.begin(), items_.end(), item));
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> items_;
};

// Each listener records a fixed item. The reconnect listener adds its "delay <attempt> <delay>"
// line before "reconnect", so once wait("reconnect") returns, the matching delay line is already
// there. The lambdas keep r by reference, so the Recorder must outlive the client's callbacks.
void wire(sio::client &c, Recorder &r)
{
    c.set_open_listener([&r] { r.add("open"); });
    c.set_fail_listener([&r] { r.add("fail"); });
    c.set_close_listener([&r] { r.add("close"); });
    c.set_reconnecting_listener([&r] { r.add("reconnecting"); });
    c.set_reconnect_listener([&r](unsigned attempt, unsigned delay) {
        r.add("delay " + std::to_string(attempt) + " " + std::to_string(delay));
        r.add("reconnect");
    });
    c.set_socket_close_listener([&r](const std::string &nsp) { r.add("socket close " + nsp); });
    c.set_log_listener([&r](const std::string &line) {
        if (std::getenv("SIO_TEST_VERBOSE"))
            std::cerr << "client: " << line << std::endl;
        r.add("log " + line);
    });
}

// Standard base64 with '=' padding, used to compare bytes with the peer's "$binary" text. Whole
// 3-byte groups make one 24-bit value, split into four 6-bit indices. For example, 00 01 02 gives
// "AAEC", and a lone FF gives v=0xFF0000, indices 63 and 48, so "/w==".
std::string base64(const std::string &bytes)
{
    static const char *abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // The test is i + 2 < size rather than i < size - 2, so short inputs do not underflow. It
    // stops with 0, 1 or 2 bytes left for the padded tails below.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8)
                           | static_cast<unsigned char>(bytes[i + 2]);
        out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], abc[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {abc[v >> 18], abc[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
    }
    return out;
}

// A port nothing listens on.
int freePort()
{
    // Binding to port 0 lets the system choose an unused port, and getsockname reads it back.
    // Closing the socket leaves that port with no listener, so connects to it are refused rather
    // than left waiting.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// The scheme is always https, so every test goes through TLS. Passing "localhost" instead of the
// default IP exercises verification by host name.
std::string address(int port, const std::string &host = "127.0.0.1")
{
    return "https://" + host + ":" + std::to_string(port);
}

// Matches a recorded close line by its numeric code and its reason text together, e.g. 1008 with
// "Ping timeout".
bool closeFrame(const message &line, long long code, const std::string &reason)
{
    return line.at("code")->get_int() == code && field(line, "reason") == reason;
}

// A loopback listener on a port of its own that never accepts nor answers anything until released:
// then what waits on it is refused.
struct SilentListener
{
    // fd is already made by its member initializer when the body runs. Port 0 lets the system
    // choose. If bind, listen or getsockname fails, the port is set to 0, which the tests assert
    // against before use. With a backlog of 0 the queue fills after a few connects, and later
    // connects get no answer.
    explicit SilentListener(int backlog)
    {
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(fd, backlog) != 0
            || getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            addr.sin_port = 0;
    }
    ~SilentListener() { ::close(fd); }
    unsigned short port() const { return ntohs(addr.sin_port); }
    // Shuts the socket down instead of closing it, so fd stays open for the destructor's close.
    void release() { ::shutdown(fd, SHUT_RDWR); }

    // Declared before addr and made before the constructor body, which binds it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
};

// Whether `call`, run on a thread of its own, returned within 60 s. If not, `release` runs and the
// call is awaited; without one the call is left hanging, so that the test fails, not the suite.
bool returnsWithin60s(std::function<void()> call, std::function<void()> release = {})
{
    // The task is shared with the detached thread, so it stays alive even if this function returns
    // first. The future turns ready when the call returns or throws.
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(call));
    std::future<void> done = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready)
        return true;
    if (release) {
        release();
        // Waiting here after the release keeps the references captured by the call valid until it
        // has finished.
        done.wait();
    }
    return false;
}

class Client : public testing::Test
{
protected:
    // Every test stops here, before any client is built, when the certificates are missing.
    void SetUp() override { ASSERT_TRUE(TestCa::get().ok) << "openssl could not make the test certificates"; }

    // base and max are the reconnect delays in milliseconds. These defaults are much shorter than
    // the client's own first delay of 5000 seen in the backoff test. The CA file is the test
    // authority, so the peer's certificate verifies.
    std::unique_ptr<sio::client> makeClient(Recorder &r, unsigned base = 200, unsigned max = 1000)
    {
        auto c = std::make_unique<sio::client>();
        wire(*c, r);
        c->set_ca_file(TestCa::get().caFile);
        c->set_reconnect_delay(base, max);
        return c;
    }
};

} // namespace

TEST_F(Client, ExchangesEventsBothWaysAndClosesForGood)
{
    Peer peer({});
    ASSERT_TRUE(peer.start());
    Recorder r;
    auto c = makeClient(r);
    auto s = c->socket();
    std::mutex argsMutex;
    message::list received;
    // The handler runs on the client's thread, so received is guarded by argsMutex. r.add comes
    // after the assignment, so once wait("hello") returns the arguments are in place.
    s->on("hello", [&](sio::event &ev) {
        std::lock_guard<std::mutex> lock(argsMutex);
        received = ev.get_messages();
        r.add("hello");
    });

    // An event given before the connection leaves once the namespace is connected.
    s->emit("early", {message::make_string("queued")});
    c->connect(address(peer.port()));
    ASSERT_TRUE(r.wait("open"));
    // The URL carries EIO=4 and transport=websocket but no sid. The client opened the WebSocket
    // directly, without first holding a polling session.
    const auto upgrade = peer.waitFor("upgrade", 5000);
    ASSERT_TRUE(upgrade);
    EXPECT_NE(field(*upgrade, "url").find("EIO=4&transport=websocket"), std::string::npos);
    EXPECT_EQ(field(*upgrade, "url").find("sid="), std::string::npos);
    const auto early = peer.waitFor("event", [](const message &l) { return field(l, "name") == "early"; }, 5000);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->at("args")->get_vector()[0]->get_string(), "queued");

    // 70000 bytes is more than a 16-bit length can hold. Since 7 is odd, i*7 taken modulo 256
    // passes through every byte value.
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>(i * 7);
    // The Persian text checks UTF-8 survives both ways. 1700000000123 lies beyond 32 bits and is
    // sent as a double, yet must read back as an exact integer.
    auto arg = message::make_object({{"text", message::make_string("سلام، دنیا")},
                                     {"n", message::make_double(1700000000123.0)},
                                     {"file", message::make_binary(bytes)}});
    s->emit("data", {arg});
    const auto data = peer.waitFor("event", [](const message &l) { return field(l, "name") == "data"; }, 5000);
    ASSERT_TRUE(data);
    const auto got = data->at("args")->get_vector().at(0);
    EXPECT_EQ(got->at("text")->get_string(), "سلام، دنیا");
    EXPECT_EQ(got->at("n")->get_int(), 1700000000123LL);
    EXPECT_EQ(field(*got->at("file"), "$binary"), base64(bytes));

    // "AAEC/w==" decodes to 00 01 02 FF, the four bytes compared below.
    peer.command(R"({"cmd":"emit","name":"hello","args":["plain",{"$binary":"AAEC/w=="}]})");
    ASSERT_TRUE(r.wait("hello"));
    {
        std::lock_guard<std::mutex> lock(argsMutex);
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received[0]->get_string(), "plain");
        EXPECT_EQ(*received[1]->get_binary(), std::string("\0\1\2\xFF", 4));
    }
    // Events nobody listens to are dropped quietly.
    peer.command(R"({"cmd":"emit","name":"unheard","args":["x"]})");

    // The mark is passed to waitFor, so only a close after this point counts, not an earlier one.
    const std::size_t before = peer.mark();
    c->close();
    // These counts are read with no wait. close() must have delivered both the namespace close and
    // the client close before returning, and scheduled no reconnect.
    EXPECT_EQ(r.count("socket close /"), 1u);
    EXPECT_EQ(r.count("close"), 1u);
    EXPECT_EQ(r.count("reconnect"), 0u);
    EXPECT_TRUE(peer.waitFor("wsclose", [](const message &l) { return l.at("code")->get_int() == 1000; }, 5000, before));

    // After a close for good, connect starts afresh.
    c->connect(address(peer.port()));
    // Counts are totals, so 2 means a second open after the close for good.
    EXPECT_TRUE(r.wait("open", 2));
}

TEST_F(Client, ReconnectsWithAFreshSessionAfterTheServerRestarts)
{
    Peer peer({});
    ASSERT_TRUE(peer.start());
    Recorder r;
    auto c = makeClient(r);
    c->connect(address(peer.port()));
    ASSERT_TRUE(r.wait("open"));

    peer.stop();
    ASSERT_TRUE(r.wait("reconnect"));
    // Attempt 0 waits the base delay of 200 given to makeClient.
    EXPECT_EQ(r.startingWith("delay ").front(), "delay 0 200");
    ASSERT_TRUE(peer.start());
    ASSERT_TRUE(r.wait("open", 2));
    EXPECT_GE(r.count("reconnecting"), 1u);
    EXPECT_EQ(r.count("close"), 0u);
    const auto upgrade = peer.waitFor("upgrade", 5000);
    ASSERT_TRUE(upgrade);
    // No sid in the new upgrade URL, so the session after the restart is a new one, not a resumed
    // one.
    EXPECT_EQ(field(*upgrade, "url").find("sid="), std::string::npos);

    // The count restarts after a successful open.
    const std::size_t delays = r.startingWith("delay ").size();
    // delays is the number of delay lines before this drop. The first new line sits at that index
    // and must again be attempt 0 with 200.
    peer.stop();
    ASSERT_TRUE(r.wait("reconnect", delays + 1));
    EXPECT_EQ(r.startingWith("delay ").at(delays), "delay 0 200");
}

TEST_F(Client, ClosesWith1008PingTimeoutWhenTheServerStopsPinging)
{
    Peer::Options o;
    o.pingInterval = 300;
    o.pingTimeout = 400;
    Peer peer(o);
    ASSERT_TRUE(peer.start());
    Recorder r;
    auto c = makeClient(r);
    c->connect(address(peer.port()));
    ASSERT_TRUE(r.wait("open"));

    // Pings are answered: the server would drop a client that misses its pong within 400 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(r.count("reconnect"), 0u);
    // Matched by the prefix of the client's own log text, so rewording that log line breaks this
    // check.
    EXPECT_TRUE(r.startingWith("log m_ping_interval").size() >= 1);

    const std::size_t before = peer.mark();
    // The stalled peer stops pinging. The client must close with 1008 and "Ping timeout", then
    // reconnect and open a second time.
    peer.command(R"({"cmd":"stall"})");
    EXPECT_TRUE(peer.waitFor("wsclose", [](const message &l) { return closeFrame(l, 1008, "Ping timeout"); }, 10000, before));
    ASSERT_TRUE(r.wait("reconnect"));
    EXPECT_TRUE(r.wait("open", 2));
}

TEST_F(Client, RefusesAHandshakeWithoutSid)
{
    Peer::Options o;
    o.nosid = true;
    Peer peer(o);
    ASSERT_TRUE(peer.start());
    Recorder r;
    auto c = makeClient(r);
    c->connect(address(peer.port()));
    // The handshake lacks a sid. The client closes with 1008 "Handshake error", schedules a
    // reconnect, and never reports open.
    EXPECT_TRUE(peer.waitFor("wsclose", [](const message &l) { return closeFrame(l, 1008, "Handshake error"); }, 10000));
    EXPECT_TRUE(r.wait("reconnect"));
    EXPECT_EQ(r.count("open"), 0u);
}

TEST_F(Client, ForcedPingTimeoutReconnectsAndLeavesAWaitingReconnectionAlone)
{
    Peer peer({});
    ASSERT_TRUE(peer.start());
    Recorder r;
    // A base delay of 1500 leaves the pending reconnection waiting long enough for the second
    // force_ping_timeout to land inside it.
    auto c = makeClient(r, 1500, 2000);
    c->connect(address(peer.port()));
    ASSERT_TRUE(r.wait("open"));

    const std::size_t before = peer.mark();
    c->force_ping_timeout();
    EXPECT_TRUE(peer.waitFor("wsclose", [](const message &l) { return closeFrame(l, 1008, "Ping timeout"); }, 10000, before));
    ASSERT_TRUE(r.wait("open", 2));
    EXPECT_EQ(r.count("reconnect"), 1u);
    EXPECT_EQ(r.count("reconnecting"), 1u);
    EXPECT_EQ(r.count("close"), 0u);

    // With the server gone a reconnection waits; forcing a timeout then must not cancel it.
    peer.stop();
    ASSERT_TRUE(r.wait("reconnect", 2));
    // This call lands while a reconnection is already waiting. "reconnecting" reaching 2 within 10
    // s shows the waiting attempt still ran. The timeout covers the 1500 to 2000 ms delay.
    c->force_ping_timeout();
    EXPECT_TRUE(r.wait("reconnecting", 2, 10000));
    ASSERT_TRUE(peer.start());
    EXPECT_TRUE(r.wait("open", 3));
    EXPECT_EQ(r.count("close"), 0u);
}

TEST_F(Client, BacksOffByHalfAgainUpToTheCap)
{
    const int port = freePort();
    Recorder r;
    auto c = makeClient(r, 100, 400);
    c->connect(address(port));
    ASSERT_TRUE(r.wait("reconnect", 6));
    const auto delays = r.startingWith("delay ");
    ASSERT_GE(delays.size(), 6u);
    // Each delay is 1.5 times the last, truncated, and capped at max. Tracing 100, 150, 225, then
    // 337.5 gives 337, then 505.5 is capped to 400, and stays at 400.
    const std::vector<std::string> expected = {"delay 0 100", "delay 1 150", "delay 2 225",
                                               "delay 3 337", "delay 4 400", "delay 5 400"};
    EXPECT_EQ(std::vector<std::string>(delays.begin(), delays.begin() + 6), expected);
    // A refused port leads to reconnects, never to "fail". The failure listener is kept for
    // addresses that cannot be used at all.
    EXPECT_EQ(r.count("fail"), 0u);
    c->close();
    EXPECT_EQ(r.count("close"), 1u);

    // The defaults: 5 s first, and close() does not wait for the pending attempt.
    Recorder d;
    // Built without makeClient: no test CA and the client's own delays. It still reaches the
    // refused port, since the connection is refused before any TLS.
    sio::client plain;
    wire(plain, d);
    plain.connect(address(port));
    ASSERT_TRUE(d.wait("reconnect"));
    EXPECT_EQ(d.startingWith("delay ").front(), "delay 0 5000");
    const auto start = std::chrono::steady_clock::now();
    plain.close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(d.count("close"), 1u);
    // No "reconnecting" shows that the attempt pending after 5 s was dropped by the close, not
    // started.
    EXPECT_EQ(d.count("reconnecting"), 0u);
}

TEST_F(Client, VerifiesTheServerCertificateAndName)
{
    struct Case
    {
        const char *what;
        std::string cert;
        std::string caFile;
        std::string host;
        bool opens;
    };
    const TestCa &ca = TestCa::get();
    // Only the last two cases should open. Each failing case must fail before any socket.io
    // connection reaches the peer, and must log a reason mentioning the certificate.
    const Case cases[] = {
        {"unknown authority", ca.rogueCert, ca.caFile, "127.0.0.1", false},
        {"certificate for another name", ca.wrongName, ca.caFile, "127.0.0.1", false},
        {"no extra authority configured", ca.serverCert, "", "127.0.0.1", false},
        {"unreadable authority file", ca.serverCert, ca.dir + "/missing.pem", "127.0.0.1", false},
        {"trusted, by IP address", ca.serverCert, ca.caFile, "127.0.0.1", true},
        {"trusted, by host name", ca.serverCert, ca.caFile, "localhost", true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Peer::Options o;
        o.cert = k.cert;
        Peer peer(o);
        ASSERT_TRUE(peer.start());
        Recorder r;
        // Equal delays of 5000 allow at most one failed attempt to be seen for each case within
        // the short waits below.
        auto c = makeClient(r, 5000, 5000);
        c->set_ca_file(k.caFile);
        c->connect(address(peer.port(), k.host));
        if (k.opens) {
            EXPECT_TRUE(r.wait("open"));
            // Only a host name is checked for the TLS server name the peer received. An IP address
            // is not sent as one.
            if (k.host == "localhost") {
                const auto tls = peer.waitFor("tls", 5000);
                ASSERT_TRUE(tls);
                EXPECT_EQ(field(*tls, "servername"), "localhost");
            }
        } else {
            EXPECT_TRUE(r.wait("reconnect"));
            EXPECT_EQ(r.count("open"), 0u);
            // The 200 ms wait confirms no socket.io connection reached the peer after the TLS
            // failure.
            EXPECT_FALSE(peer.waitFor("connection", 200));
            bool explained = false;
            for (const auto &line : r.startingWith("log Connection failed"))
                explained = explained || line.find("certificate") != std::string::npos;
            EXPECT_TRUE(explained);
        }
    }
}

TEST_F(Client, RefusesAnAddressItCannotConnectTo)
{
    // In order: no scheme, an empty host, a port above 65535, an unclosed IPv6 bracket, a space in
    // the host, and an empty port. Each must call the fail listener and schedule no reconnect.
    for (const char *uri : {"not an address", "https://", "https://host:99999", "https://[::1", "https://ho st:1",
                            "https://host:"}) {
        Recorder r;
        auto c = makeClient(r);
        c->connect(uri);
        EXPECT_TRUE(r.wait("fail", 1, 5000)) << uri;
        EXPECT_EQ(r.count("reconnect"), 0u) << uri;
    }
}

TEST_F(Client, AsksAgainForANamespaceTheServerClosed)
{
    Peer peer({});
    ASSERT_TRUE(peer.start());
    Recorder r;
    auto c = makeClient(r);
    c->connect(address(peer.port()));
    ASSERT_TRUE(r.wait("open"));
    // The server closes only the namespace. The client reports "socket close /" but schedules no
    // reconnect, so the namespace stays closed until connect is called again.
    peer.command(R"({"cmd":"nsdisconnect"})");
    ASSERT_TRUE(r.wait("socket close /"));
    EXPECT_EQ(r.count("reconnect"), 0u);
    c->connect(address(peer.port()));
    EXPECT_TRUE(r.wait("open", 2));
}

TEST_F(Client, CloseDoesNotWaitForAStuckAttempt)
{
    // Attempts held until close() returns: a listener that accepts the TCP connection and never
    // answers the TLS handshake, and one whose full backlog never answers the TCP connect. Such an
    // attempt ends only by its own time-out, which it logs as a failure, or by the release.
    SilentListener silent(4);
    SilentListener full(0);
    ASSERT_TRUE(silent.port() && full.port());
    // Two non-blocking connects fill full's zero backlog, so the client's own TCP connect to it
    // then gets no answer.
    std::vector<int> queued;
    for (int i = 0; i < 2; ++i) {
        queued.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        ::connect(queued.back(), reinterpret_cast<const sockaddr *>(&full.addr), sizeof full.addr);
    }

    Recorder r;
    auto c = makeClient(r);
    for (SilentListener *held : {&silent, &full}) {
        c->connect(address(held->port()));
        // The 300 ms gives the attempt time to be under way before the close.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::size_t failed = r.startingWith("log Connection failed").size();
        EXPECT_TRUE(returnsWithin60s([&] { c->close(); }, [held] { held->release(); }));
        // A failure log added during the close would mean the close waited for the attempt's own
        // time-out instead of dropping it.
        EXPECT_EQ(r.startingWith("log Connection failed").size(), failed) << "the close waited for it";
    }
    // One close for each listener. No attempt ever opened.
    EXPECT_EQ(r.count("close"), 2u);
    EXPECT_EQ(r.count("open"), 0u);
    for (int q : queued)
        ::close(q);

    // The client is whole again afterwards.
    Peer peer({});
    ASSERT_TRUE(peer.start());
    c->connect(address(peer.port()));
    EXPECT_TRUE(r.wait("open"));
}

TEST_F(Client, AnAttemptEndedByACloseLeavesTheNextSessionWhole)
{
    // A listener that accepts the TCP connection and never answers the TLS handshake.
    SilentListener silent(4);
    ASSERT_NE(silent.port(), 0);

    // The network thread is held in a listener while the close waits, so that the close gives
    // the attempt up with its handshake under way (and its timer of several seconds running).
    Recorder r;
    auto c = makeClient(r);
    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool closing = false;
    // The missing CA file makes the client log "Cannot load the certificate authority file" on the
    // network thread, which the listener below uses as its hook.
    c->set_ca_file("/nonexistent/ca.pem");
    // This replaces wire's log listener, so SIO_TEST_VERBOSE has no effect here. The hook is on
    // lines that start with that text: rfind(..., 0) is 0 only for a prefix.
    c->set_log_listener([&](const std::string &line) {
        r.add("log " + line);
        if (line.rfind("Cannot load the certificate authority file", 0) != 0)
            return;
        std::unique_lock<std::mutex> lock(m);
        held = true;
        cv.notify_all();
        // After closing turns true, the sleep keeps the network thread busy for 2 s while the
        // program's close() runs.
        cv.wait(lock, [&] { return closing; });
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    });
    c->connect(address(silent.port()));
    {
        std::unique_lock<std::mutex> lock(m);
        // closing is set under the same mutex the listener waits on, so its wakeup cannot be
        // missed.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return held; }));
        closing = true;
        cv.notify_all();
    }
    c->close();
    ASSERT_EQ(r.count("close"), 1u);
    EXPECT_EQ(r.count("open"), 0u);

    Peer peer({});
    ASSERT_TRUE(peer.start());
    // The test CA is restored before connecting, so the open proves the abandoned attempt left
    // nothing broken.
    c->set_ca_file(TestCa::get().caFile);
    c->connect(address(peer.port()));
    ASSERT_TRUE(r.wait("open"));
    c->close();
    EXPECT_EQ(r.count("close"), 2u);
}

TEST_F(Client, AHungPeerIsDroppedPromptlyAndNoEventIsLost)
{
    Peer::Options o;
    o.pingInterval = 300;
    o.pingTimeout = 400;
    Peer peer(o);
    ASSERT_TRUE(peer.start());
    Recorder r;
    auto c = makeClient(r);
    c->connect(address(peer.port()));
    ASSERT_TRUE(r.wait("open"));

    // Events given from the moment the ping is missed, through the close and the reconnection,
    // all arrive once the server answers again.
    peer.freeze();
    // The wait needs the exact log line "Ping timeout". Emits start only from that moment.
    ASSERT_TRUE(r.wait("log Ping timeout", 1, 5000));
    // Twenty emits about 100 ms apart span roughly 2 s, covering the close and the reconnection.
    for (int i = 0; i < 20; ++i) {
        c->socket()->emit("n", {message::make_integer(i)});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The close of a dead link does not wait for the handshakes of a peer that cannot answer.
    EXPECT_TRUE(r.wait("reconnect", 1, 0)) << "the close took more than 2 s";
    // The reconnect check above uses a zero timeout. wait_for only tests the predicate, so the
    // reconnect had to be recorded within those 2 s.
    peer.thaw();
    ASSERT_TRUE(r.wait("open", 2));
    std::set<long long> seen;
    // Polls up to 50 times at 100 ms, rebuilding seen from every event line each pass. The set
    // collapses repeats, so 20 means each of 0 to 19 arrived at least once.
    for (int wait = 0; wait < 50 && seen.size() < 20; ++wait) {
        seen.clear();
        for (const auto &line : peer.all("event"))
            if (field(*line, "name") == "n")
                seen.insert(line->at("args")->get_vector().at(0)->get_int());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST_F(Client, ASilentPeerIsShutAfterTheGraceAndALateAnswerStillClosesCleanly)
{
    // A peer that never answers the close: its transport is shut once it stayed silent for the
    // grace, rather than after its own timeouts.
    Peer hung({});
    ASSERT_TRUE(hung.start());
    Recorder r;
    auto c = makeClient(r);
    c->connect(address(hung.port()));
    ASSERT_TRUE(r.wait("open"));
    hung.freeze();
    c->close();
    // Checked with no wait right after close(), so the close itself waited out the grace and
    // logged this once.
    const std::string gaveUp = "log Close: no answer from the peer, the transport is shut";
    EXPECT_EQ(r.count(gaveUp), 1u);
    EXPECT_EQ(r.count("close"), 1u);
    EXPECT_EQ(r.count("socket close /"), 1u);

    // A live peer whose answer comes late to this client: the network thread is held, as a busy
    // machine may hold it, well past a second after the close began. The close goes out once the
    // thread is free, and the next cycles say each thing once.
    Peer peer({});
    ASSERT_TRUE(peer.start());
    std::mutex m;
    std::condition_variable cv;
    bool held = false, closing = false;
    // The handler blocks the network thread. After closing is set, it sleeps 1500 ms, so the close
    // starts while the thread is still held.
    c->socket()->on("hold", [&](sio::event &) {
        std::unique_lock<std::mutex> lock(m);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return closing; });
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    });
    c->connect(address(peer.port()));
    ASSERT_TRUE(r.wait("open", 2));
    const std::size_t before = peer.mark();
    peer.command(R"({"cmd":"emit","name":"hold","args":[]})");
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return held; }));
        // Set under the lock. The notify after the scope then wakes the handler, which is waiting
        // on the same mutex.
        closing = true;
    }
    cv.notify_all();
    c->close();
    // Once the thread is free, the close goes out as a normal 1000 with an empty reason.
    EXPECT_TRUE(peer.waitFor("wsclose", [](const message &l) { return closeFrame(l, 1000, ""); }, 10000, before));
    // A refused port gives a third cycle that only reconnects. Each cycle must record exactly one
    // close and one namespace close, so the totals are 3 each.
    c->connect(address(freePort()));
    ASSERT_TRUE(r.wait("reconnect", 1, 5000));
    c->close();
    EXPECT_EQ(r.count("close"), 3u);
    EXPECT_EQ(r.count("socket close /"), 3u);
    // Thawed only at the end, so the frozen peer stayed silent through the first close.
    hung.thaw();
}

TEST_F(Client, ACertificateFailureSaysWhichCheckFailed)
{
    const TestCa &ca = TestCa::get();
    // Each certificate is paired with a phrase the first failure log must contain. Connecting by
    // "localhost" makes the name check apply.
    const std::pair<std::string, std::string> cases[] = {
        {ca.wrongName, "hostname mismatch"},
        {ca.rogueCert, "local issuer"},
        {ca.expired, "expired"},
    };
    for (const auto &[cert, why] : cases) {
        SCOPED_TRACE(why);
        Peer::Options o;
        o.cert = cert;
        Peer peer(o);
        ASSERT_TRUE(peer.start());
        Recorder r;
        auto c = makeClient(r, 5000, 5000);
        c->connect(address(peer.port(), "localhost"));
        ASSERT_TRUE(r.wait("reconnect"));
        const auto failed = r.startingWith("log Connection failed");
        ASSERT_FALSE(failed.empty());
        EXPECT_NE(failed.front().find(why), std::string::npos) << failed.front();
    }
}

TEST_F(Client, ACloseOrConnectOnTheNetworkThreadDoesNotWaitForACloseUnderWay)
{
    Peer peer({});
    ASSERT_TRUE(peer.start());
    const std::string there = address(peer.port());
    // A listener closes, connects, or both: in the close listener while the program waits in
    // close(), or else on an event, during its own close.
    const std::tuple<const char *, bool, bool> cases[] = {
        {"a close from both threads at once", true, false},
        {"a listener's connect during the program's close", true, true},
        {"a listener's close, then its connect", false, true},
    };
    // The first case: the close listener closes while the program is in close(). The second: it
    // connects instead. The third: an event handler on the network thread closes and then
    // connects.
    for (const auto &[what, byProgram, connects] : cases) {
        SCOPED_TRACE(what);
        Recorder r;
        auto c = makeClient(r);
        // The lambdas keep the raw pointer, so they do not depend on the unique_ptr, which may be
        // released below.
        sio::client *const raw = c.get();
        // In the second case act only connects. Every other case closes first, then connects if
        // asked.
        const auto act = [&, raw, byProgram = byProgram, connects = connects] {
            if (!byProgram || !connects)
                raw->close();
            if (connects)
                raw->connect(there);
        };
        // This replaces wire's close listener but still records "close", so the counts below stay
        // valid.
        c->set_close_listener([&r, act, byProgram = byProgram] {
            r.add("close");
            if (byProgram)
                act();
        });
        // Runs on the network thread when the peer emits "again", which the third case triggers.
        c->socket()->on("again", [act](sio::event &) { act(); });
        c->connect(there);
        ASSERT_TRUE(r.wait("open"));
        if (!byProgram) {
            peer.command(R"({"cmd":"emit","name":"again","args":[]})");
        } else if (!returnsWithin60s([raw] { raw->close(); })) {
            ADD_FAILURE() << "the close hung";
            c.release(); // its destruction would hang too
            continue;
        }
        // Once the close has ended the client connects, by the listener's connect or the program's.
        if (!connects)
            c->connect(there);
        // Both a re-entrant close and a connect made during a close must end in a second open and
        // exactly one recorded close.
        EXPECT_TRUE(r.wait("open", 2));
        EXPECT_EQ(r.count("close"), 1u);
    }
}
