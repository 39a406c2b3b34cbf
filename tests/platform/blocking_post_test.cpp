// The blocking POST: what it sends, which answers count as failures, and the certificate
// check of https servers (each case against a server on the loopback interface with a
// certificate made for the test).
#include "engine/platform/blocking_post.h"

#include "tests/support/loopback_server.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_certificate.h"

#include <gtest/gtest.h>

namespace {

using testing_support::LoopbackServer;
using testing_support::RefusingPort;
using testing_support::RequestJournal;
using testing_support::TemporaryFolder;
using testing_support::TestCertificate;

// A server whose "/echo" answers the request's version, a header and the body.
void addEcho(LoopbackServer& server, RequestJournal& seen) {
    // The journal is filled in a fixed order, version, X-Probe, Content-Length, and the tests
    // compare its entries by position. It is captured by reference, so it has to be alive whenever
    // a request can arrive.
    server.routes().Post("/echo", [&seen](const httplib::Request& req, httplib::Response& res) {
        seen.add(req.version);
        seen.add(req.get_header_value("X-Probe"));
        seen.add(req.get_header_value("Content-Length"));
        res.set_content("echo:" + req.body, "text/plain");
    });
}

// The whole exchange is checked from both ends: the answer shows what the client got back, the
// journal what the server received.
TEST(BlockingPostTest, SendsTheBodyAndHeadersAndAnswersTheBody) {
    LoopbackServer server;
    RequestJournal seen;
    addEcho(server, seen);
    server.start();

    engine::BlockingPost post;
    post.address = server.url("/echo");
    post.body = "a=1&b=two";
    post.headers = {"X-Probe: present"};
    const auto answer = engine::postBlocking(post);
    ASSERT_TRUE(answer) << answer.reason();
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "echo:a=1&b=two");
    // The length is that of "a=1&b=two": 3 + 1 + 5 = 9 bytes. The version also shows that HTTP/1.1
    // is spoken unless http10 is set.
    EXPECT_EQ(seen.entries(), (std::vector<std::string>{"HTTP/1.1", "present", "9"}));
}

// A failure is an empty answer with a reason, whether the server answered with an error status,
// refused the connection or stayed silent.
TEST(BlockingPostTest, ErrorStatusesAndNetworkFailuresAreFailures) {
    LoopbackServer server;
    server.routes().Post("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    // The handler waits at a gate that this test does not open, so the client's time-out has to
    // end the request and not the answer "late".
    server.routes().Post("/slow", [&server](const httplib::Request&, httplib::Response& res) {
        server.waitAtGate("never before the time-out");
        res.set_content("late", "text/plain");
    });
    server.start();
    RefusingPort refusing;

    // Each reason is only a fragment that must occur in the full text. "onnect" and "imed out"
    // lack their first letter so that they match with a capital or without.
    const struct {
        std::string address;
        const char* reason;
    } cases[] = {
        {server.url("/missing"), "the server answered with the status 404"},
        {refusing.url("/"), "onnect"},  // libcurl's "Failed to connect ...: Connection refused"
        {server.url("/slow"), "imed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        engine::BlockingPost post;
        post.address = c.address;
        // Short enough to keep the "/slow" row quick; the other two rows fail by themselves
        // without waiting for it.
        post.timeout = std::chrono::milliseconds(300);
        const auto answer = engine::postBlocking(post);
        ASSERT_FALSE(answer);
        EXPECT_NE(answer.reason().find(c.reason), std::string::npos) << answer.reason();
    }
}

// The servers are locals of the test bodies, so they are gone before the journal and the verdicts,
// which their handler and the client's check refer to, are destroyed.
class HttpsTest : public ::testing::Test {
protected:
    TemporaryFolder folder{"https"};

    // An https server on the loopback interface presenting `certificate`.
    std::unique_ptr<LoopbackServer> serve(const TestCertificate& certificate) {
        auto server = std::make_unique<LoopbackServer>(
            std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key()),
            "https");
        addEcho(*server, seen);
        server->start();
        return server;
    }
    // The request carries a check that notes each verdict and then decides as the verdict itself
    // does. A test can replace the check or add roots before posting.
    engine::BlockingPost postTo(const LoopbackServer& server) {
        engine::BlockingPost post;
        post.address = server.url("/echo");
        post.body = "x=1";
        post.acceptCertificate = [this](const engine::CertificateVerdict& verdict) {
            verdicts.push_back(verdict);
            return verdict.passed();
        };
        return post;
    }

    RequestJournal seen;
    std::vector<engine::CertificateVerdict> verdicts;
};

// The server's own certificate file is given as the authorities, which makes the chain valid, and
// its name entry is the loopback address that the client connects to.
TEST_F(HttpsTest, ATrustedCertificateForTheHostIsAcceptedAndHttp10Spoken) {
    const TestCertificate certificate("IP:127.0.0.1", folder / "root.pem");
    const auto server = serve(certificate);
    engine::BlockingPost post = postTo(*server);
    post.certificateAuthorities = certificate.pemFile();
    post.http10 = true;

    const auto answer = engine::postBlocking(post);
    ASSERT_TRUE(answer) << answer.reason();
    EXPECT_EQ(answer->body, "echo:x=1");
    // Entry 0 is the version, the first thing the "/echo" handler notes.
    EXPECT_EQ(seen.entries().at(0), "HTTP/1.0");
    ASSERT_EQ(verdicts.size(), 1u) << "asked once per handshake";
    EXPECT_TRUE(verdicts[0].chainValid);
    EXPECT_TRUE(verdicts[0].hostValid);
    EXPECT_EQ(verdicts[0].host, "127.0.0.1");
    EXPECT_NE(verdicts[0].subject.find("stravo test"), std::string::npos) << verdicts[0].subject;
}

// The verdict's two halves are varied separately: the chain by the roots the client gets, the host
// by the name in the certificate. The third row passes both, so only the check's own answer can
// refuse it.
TEST_F(HttpsTest, TheCheckSeesTheStandardVerdictAndRefusalsFail) {
    const TestCertificate forTheHost("IP:127.0.0.1", folder / "host.pem");
    const TestCertificate forAnotherName("DNS:elsewhere.example", folder / "other.pem");
    const auto trustedServer = serve(forTheHost);
    const auto misnamedServer = serve(forAnotherName);

    // The reason differs from row to row, so a refusal for the wrong cause does not pass. In the
    // first row the roots are empty and the host matches, so the text must blame the chain.
    const struct {
        const char* what;
        const LoopbackServer* server;
        std::filesystem::path roots;
        bool refuseEverything;
        bool chainValid;
        bool hostValid;
        const char* reason;
    } cases[] = {
        {"a root the client does not trust",
         trustedServer.get(),
         {},
         false,
         false,
         true,
         "its chain is not valid"},
        {"a certificate for another name", misnamedServer.get(), forAnotherName.pemFile(), false,
         true, false, "it does not name the host"},
        {"a check that refuses even a sound one", trustedServer.get(), forTheHost.pemFile(), true,
         true, true, "was refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's list would otherwise keep the verdicts of earlier rows and break the count
        // of one below.
        verdicts.clear();
        engine::BlockingPost post = postTo(*c.server);
        post.certificateAuthorities = c.roots;
        if (c.refuseEverything) {
            // It still notes the verdict before refusing, so the assertions on chain and host also
            // hold for this row.
            post.acceptCertificate = [this](const engine::CertificateVerdict& verdict) {
                verdicts.push_back(verdict);
                return false;
            };
        }
        const auto answer = engine::postBlocking(post);
        ASSERT_FALSE(answer);
        EXPECT_NE(answer.reason().find(c.reason), std::string::npos) << answer.reason();
        // The check is asked even when the standard verdict is already negative, and a refusal
        // does not lead to a second attempt.
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0].chainValid, c.chainValid);
        EXPECT_EQ(verdicts[0].hostValid, c.hostValid);
    }
}

TEST_F(HttpsTest, WithoutACheckLibcurlsOwnVerificationStillRefuses) {
    const TestCertificate untrusted("IP:127.0.0.1", folder / "untrusted.pem");
    const auto server = serve(untrusted);
    // Built by hand and not with postTo(), which would install a check; here acceptCertificate
    // stays unset and no roots are given.
    engine::BlockingPost post;
    post.address = server->url("/echo");
    const auto answer = engine::postBlocking(post);
    ASSERT_FALSE(answer);
    // The "/echo" handler notes every request it gets, so an empty journal means the refusal came
    // before the body was sent.
    EXPECT_TRUE(seen.entries().empty()) << "nothing reached the server";
}

}  // namespace
