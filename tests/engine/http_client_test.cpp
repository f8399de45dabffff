/*
 * Drives HttpClient against servers on the loopback address that listen on threads of their own.
 * Get and Post just return an id; requests advance as Update is called, and Take hands over a
 * finished answer once, so Await repeats the two until the answer comes or time runs out. The
 * cases cover the start and completion events, the limits on transfers, queue and body size,
 * refused schemes, and the checks of a TLS certificate.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/http_client.h"
#include "engine/temp_folder.h"

using namespace engine;

namespace {

// A small HTTP server on 127.0.0.1 for the client's own behaviour.
class LocalServer {
public:
    LocalServer() {
        // One request per connection, so no server thread sits waiting on an idle connection when
        // the server is stopped.
        server.set_keep_alive_max_count(1);
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        // Holds the answer back until release is set, which lets a test keep transfers in flight
        // for as long as it needs.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++slowSeen;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            res.set_content("done", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // The system picks a free port, so runs side by side do not clash. Binding comes before
        // the thread starts, so port is known by the time url() is used.
        port = server.bind_to_any_port("127.0.0.1");
        // The constructor then waits until the server runs, so a test can send requests as soon as
        // it has the object.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // Must come before stop and join: a handler still waiting in /slow would keep its server
        // thread busy, and the join would not return.
        release = true;
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Set by the test's thread and polled by server threads, hence atomic.
    std::atomic<bool> release{false};
    std::atomic<int> slowSeen{0};
};

// Updates with real time between them until `id` finished (or 5 s passed).
std::optional<HttpResponse> Await(HttpClient& client, HttpClient::Id id) {
    // A steady clock, so that setting the system time cannot shorten or stretch the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        client.Update();
        if (auto r = client.Take(id)) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

}  // namespace

TEST(PercentEncode, KeepsTheUnreservedSetAndEncodesEverythingElse) {
    // Encoding works on bytes, so é becomes its two UTF-8 bytes, %C3%A9. Hex digits are upper case
    // and a space becomes %20, not a plus sign.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"aZ09-._~", "aZ09-._~"}, {"a b", "a%20b"},       {"&=#?/+%", "%26%3D%23%3F%2F%2B%25"},
                 {"é", "%C3%A9"},          {"\x01\x7f", "%01%7F"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.in), c.out) << c.in;
}

TEST(HttpClient, PostsJsonAndReportsEachCompletionOnceWithItsEvents) {
    LocalServer server;
    HttpClient client;
    std::vector<std::string> started, completed;
    ListenerId s = HttpEvents::Started().AddListener(
        [&](const HttpRequestInfo& r) { started.push_back(r.method + " " + r.body); });
    ListenerId c = HttpEvents::Completed().AddListener([&](const HttpResponse& r) { completed.push_back(r.error); });
    HttpClient::Id id = client.Post(server.url("/echo"), R"({"a":1})");
    EXPECT_FALSE(client.Finished(id));  // nothing happens inside the call
    auto r = Await(client, id);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok()) << r->error;
    EXPECT_EQ(r->status, 200);
    // The server echoes the content type before the body, which shows that Post labels its body as
    // JSON.
    EXPECT_EQ(r->body, R"(application/json|{"a":1})");
    // The first Take, inside Await, consumed the answer.
    EXPECT_FALSE(client.Take(id));
    HttpClient::Id missing = client.Get(server.url("/nothing"));
    auto notFound = Await(client, missing);
    ASSERT_TRUE(notFound);
    EXPECT_EQ(notFound->status, 404);
    // A 404 is a completed exchange with a status, yet it still fills in error, so ok() and the
    // Completed event treat it as a failure.
    EXPECT_EQ(notFound->error, "HTTP 404");
    EXPECT_EQ(started, (std::vector<std::string>{"POST {\"a\":1}", "GET "}));
    EXPECT_EQ(completed, (std::vector<std::string>{"", "HTTP 404"}));
    // The event lists outlive this test, while the lambdas refer to its local vectors, so the
    // listeners are removed before those go away.
    HttpEvents::Started().RemoveListener(s);
    HttpEvents::Completed().RemoveListener(c);
}

TEST(HttpClient, BoundsTransfersInFlightQueuesTheRestAndRefusesBeyondTheQueue) {
    LocalServer server;
    HttpClient::Options options;
    options.maxInFlight = 2;
    options.maxQueued = 3;
    HttpClient client(options);
    std::vector<HttpClient::Id> ids;
    for (int i = 0; i < 2; ++i) ids.push_back(client.Get(server.url("/slow")));
    // Starts the first two requests, which fills both slots. Of the next four, ids[2] to ids[4]
    // take the three queue places and ids[5] finds none left.
    client.Update();
    for (int i = 0; i < 4; ++i) ids.push_back(client.Get(server.url("/slow")));
    client.Update();
    EXPECT_EQ(client.inFlight(), 2u);
    EXPECT_EQ(client.queued(), 3u);
    auto refused = client.Take(ids[5]);  // beyond the queue: failed, reported at the Update
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->error.find("too many requests"), std::string::npos);
    server.release = true;
    // The queued requests start as slots become free, driven by the Update calls inside Await, so
    // the five answers can be collected in order.
    for (int i = 0; i < 5; ++i) {
        auto r = Await(client, ids[i]);
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->body, "done");
    }
    // Each answer has been taken, so a count above zero would mean that a request leaked.
    EXPECT_EQ(client.inFlight() + client.queued() + client.unclaimed(), 0u);
}

TEST(HttpClient, CutsOffAnAnswerLargerThanItsLimitAndDropsForgottenAnswers) {
    LocalServer server;
    HttpClient::Options options;
    options.maxBodyBytes = 1000;
    HttpClient client(options);
    // The body has 4096 bytes against a limit of 1000; the request fails with an error instead of
    // returning a shortened body as a success.
    auto r = Await(client, client.Get(server.url("/big")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, "answer larger than 1000 bytes");
    // After Forget nobody will take this answer, so it must not stay behind as unclaimed once the
    // transfer is done.
    client.Forget(client.Get(server.url("/big")));
    client.Drain(2);
    EXPECT_EQ(client.inFlight() + client.queued() + client.unclaimed(), 0u);
}

TEST(HttpClient, RefusesSchemesOtherThanHttp) {
    HttpClient client;
    // The refusal arrives as an ordinary answer through Update and Take, so callers need no second
    // error path. The empty body shows that no file content was returned.
    auto r = Await(client, client.Get("file:///etc/passwd"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->body.empty());
}

// TLS: a certificate nobody vouches for is refused; vouched for (as the CA file) but naming
// another host, it is refused too; for its own host it is accepted.
TEST(HttpClient, VerifiesTheServersCertificateAndItsHostName) {
    TempFolder dir;
    auto make = [&](const std::string& name, const std::string& san) {
        // -x509 makes the certificate self-signed, so the same file can later serve as the CA
        // file. -nodes leaves the key without a passphrase, since the server is given none. The
        // host check goes by the subjectAltName entry.
        std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + name +
            " -addext subjectAltName=" + san + " -keyout " + (dir / (name + ".key")).string() + " -out " +
            (dir / (name + ".pem")).string() + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    };
    // make reports any non-zero exit, so an openssl that fails on these options skips the test
    // just as a missing one does.
    if (!make("local", "IP:127.0.0.1") || !make("other", "DNS:other.test")) GTEST_SKIP() << "no openssl command";
    for (const char* name : {"local", "other"}) {
        std::string cert = (dir / (std::string(name) + ".pem")).string();
        std::string key = (dir / (std::string(name) + ".key")).string();
        httplib::SSLServer server(cert.c_str(), key.c_str());
        server.set_keep_alive_max_count(1);
        server.Get("/hi", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        int port = server.bind_to_any_port("127.0.0.1");
        std::thread thread([&] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The URL names an IP address, so the "local" certificate needs an IP entry; a DNS entry
        // with the same text would not match.
        const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/hi";

        HttpClient untrusting;
        auto refused = Await(untrusting, untrusting.Get(url));
        ASSERT_TRUE(refused);
        EXPECT_FALSE(refused->ok()) << name;
        EXPECT_NE(refused->error.find("certificate"), std::string::npos) << refused->error;

        HttpClient::Options options;
        options.caFile = cert;
        HttpClient trusting(options);
        auto r = Await(trusting, trusting.Get(url));
        ASSERT_TRUE(r);
        if (std::string(name) == "local") {
            EXPECT_TRUE(r->ok()) << r->error;
            EXPECT_EQ(r->body, "hi");
        } else {
            EXPECT_FALSE(r->ok());
            EXPECT_NE(r->error.find("127.0.0.1"), std::string::npos) << r->error;  // the host it does not name
        }
        server.stop();
        thread.join();
    }
}
