// The framework's web requests: how the address and the form are made, when the callback
// runs (once, in a later frame, never after its component has gone or been deactivated), the
// custom settings file read through a GET, and the blocking POST with its certificate check.
#include "framework/utils/web_request.h"

#include "engine/log/log.h"
#include "engine/scene/scene_object.h"
#include "framework/utils/torvin_utils.h"
#include "tests/support/loopback_server.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_certificate.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing_support::LoopbackServer;
using testing_support::RefusingPort;
using testing_support::RequestJournal;
using testing_support::runFramesUntil;
using testing_support::TemporaryFolder;
using torvin::utils::WebRequest;

// Counting calls apart from the response tells two outcomes apart: one call with an empty response
// is a reported failure, while zero calls means that the callback never ran.
struct Answer {
    int calls = 0;
    std::optional<engine::WebResponse> response;
};

class WebRequestTest : public ::testing::Test {
protected:
    TemporaryFolder data{"webrequest"};
    // Members initialise in declaration order, and each of these needs the one above: the runtime
    // takes the folder's path, the hub comes from the runtime and the component from the hub. Keep
    // that order.
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntimeWithData(data.path());
    engine::SceneObject& hub = runtime->createObject("TorvinManager");
    WebRequest& webRequest = hub.addComponent<WebRequest>();
    LoopbackServer server;
    RequestJournal seen;
    engine::ScopedLogCapture log;

    void SetUp() override {
        server.routes().Get("/.*", [this](const httplib::Request& req, httplib::Response& res) {
            // The target holds the path and the query as they came over the wire, so a stray or
            // missing "?" shows both in the journal and in the echoed body.
            seen.add(req.target);
            res.set_content("got " + req.target, "text/plain");
        });
        server.routes().Post("/.*", [this](const httplib::Request& req, httplib::Response& res) {
            seen.add(req.body);
            res.set_content("posted", "text/plain");
        });
        server.start();
    }

    // The callback holds a reference, so the Answer must outlive the request or at least the last
    // frame in which the callback could run.
    WebRequest::Callback into(Answer& answer) {
        return [&answer](const std::optional<engine::WebResponse>& response) {
            ++answer.calls;
            answer.response = response;
        };
    }
    // Stops at the first call, so it can't notice a second one; tests that claim exactly one call
    // run a few more frames afterwards.
    void waitFor(const Answer& answer) {
        runFramesUntil(*runtime, [&] { return answer.calls > 0; });
    }
};

TEST_F(WebRequestTest, HttpGetAddsTheQueryOnlyWhenThereIsOne) {
    const struct {
        const char* path;
        const char* data;
        const char* requested;
    } cases[] = {
        {"/ads/update.php", "appid=7&platform=android", "/ads/update.php?appid=7&platform=android"},
        {"/ads/update.php", "", "/ads/update.php"},
        {"/spread/update.php", "marketId=m&spreadStep=2",
         "/spread/update.php?marketId=m&spreadStep=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        Answer answer;
        webRequest.HttpGet(server.url(c.path), c.data, into(answer));
        waitFor(answer);
        runtime->runFrames(2);
        EXPECT_EQ(answer.calls, 1) << "exactly once";
        ASSERT_TRUE(answer.response);
        EXPECT_EQ(answer.response->text(), std::string("got ") + c.requested);
        // The journal is shared by all the cases and grows with each, hence the look at its last
        // entry only.
        EXPECT_EQ(seen.entries().back(), c.requested);
    }
}

TEST_F(WebRequestTest, HttpPostSendsTheMapsEntriesInItsOrder) {
    Answer answer;
    webRequest.HttpPost(server.url("/form"),
                        {{"userId", "42"}, {"channel", "store one"}, {"appid", "7"}}, into(answer));
    waitFor(answer);
    ASSERT_TRUE(answer.response);
    EXPECT_EQ(answer.response->body, "posted");
    // The entries go out sorted by key, not as listed above: userId, channel, appid arrives as
    // appid, channel, userId. The space in "store one" travels as "+".
    EXPECT_EQ(seen.entries().back(), "appid=7&channel=store+one&userId=42");
}

TEST_F(WebRequestTest, ANetworkFailureCallsBackWithNoneAndNoCallbackIsFine) {
    RefusingPort refusing;
    Answer answer;
    webRequest.HttpGet(refusing.url("/ads/update.php"), "appid=7", into(answer));
    // With no callback there is nothing to wait on. The two extra frames after waitFor give this
    // request time to end too, before the count of transfers under way is expected to be zero.
    webRequest.HttpGet(refusing.url("/ads/update.php"), "", nullptr);
    waitFor(answer);
    runtime->runFrames(2);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.response);
    EXPECT_EQ(runtime->system<engine::WebService>().underWayCount(), 0u);
}

TEST_F(WebRequestTest, NoCallbackAfterTheComponentIsDestroyedOrItsObjectDeactivated) {
    LoopbackServer held;
    // The handler blocks at the gate, which keeps both transfers unanswered while their owners are
    // taken away.
    held.routes().Get("/held", [&held](const httplib::Request&, httplib::Response& res) {
        held.waitAtGate("held");
        res.set_content("held", "text/plain");
    });
    held.start();

    engine::SceneObject& other = runtime->createObject("other");
    WebRequest& deactivated = other.addComponent<WebRequest>();
    Answer ofDestroyed, ofDeactivated, ofWitness;
    webRequest.HttpGet(held.url("/held"), "", into(ofDestroyed));
    deactivated.HttpGet(held.url("/held"), "", into(ofDeactivated));
    // Both requests get a frame before their owners go, so that what is tested is the end of a
    // running request.
    runtime->runFrame();
    webRequest.destroy();
    other.setActive(false);
    runtime->runFrames(2);  // the destroyed one's routine goes in the first, its transfer next
    EXPECT_EQ(runtime->system<engine::WebService>().underWayCount(), 0u)
        << "their transfers are cancelled";

    held.openGate("held");
    // The object becomes active again before the frames that follow, so a request that was merely
    // paused would resume here and raise ofDeactivated.
    other.setActive(true);
    // The witness uses the very component that was deactivated. Its answer proves that callbacks
    // are still delivered, so the zero counts below can't come from a stalled loop or a dead
    // component.
    deactivated.HttpGet(server.url("/witness"), "", into(ofWitness));
    waitFor(ofWitness);
    runtime->runFrames(3);
    EXPECT_EQ(ofDestroyed.calls, 0);
    EXPECT_EQ(ofDeactivated.calls, 0);
}

TEST_F(WebRequestTest, TheCustomSettingsFileIsReadThroughAGetAFrameLater) {
    const std::filesystem::path settings = data / "settings.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // request reads it.
    std::ofstream(settings) << R"({"adsConfig": {"ads": []}})";
    Answer answer;
    webRequest.HttpGet(settings.string(), "", into(answer));
    runtime->runFrame();
    ASSERT_EQ(answer.calls, 1);
    ASSERT_TRUE(answer.response);
    EXPECT_EQ(answer.response->text(), R"({"adsConfig": {"ads": []}})");

    Answer outside;
    // A refused path still calls back once, with no response; the reason goes only to the log.
    webRequest.HttpGet("/etc/hostname", "", into(outside));
    runtime->runFrame();
    EXPECT_EQ(outside.calls, 1);
    EXPECT_FALSE(outside.response);
    EXPECT_TRUE(log.sink().contains(
        "GET /etc/hostname failed: \"/etc/hostname\" lies outside the packaged data and the "
        "data folder"));
}

// ---- TorvinUtils ----

TEST(TorvinUtilsTest, HttpPostSendsTheFixedHeadersAndAnAsciiBody) {
    LoopbackServer server;
    RequestJournal seen;
    // The journal receives the four headers in this order, then the HTTP version, then the body;
    // the expected list below must follow the same order.
    server.routes().Post("/post", [&seen](const httplib::Request& req, httplib::Response& res) {
        for (const char* header : {"User-Agent", "Accept", "Content-Type", "Content-Length"}) {
            seen.add(std::string(header) + ": " + req.get_header_value(header));
        }
        seen.add(req.version);
        seen.add(req.body);
        // The answer opens with a UTF-8 byte order mark, which the caller must not see, while its
        // foreign character must survive. The literal is split because a hex escape takes every
        // hex digit after it: the "a" of "answer" would otherwise join \xBF.
        res.set_content(
            "\xEF\xBB\xBF"
            "answer \xE5\xA5\xBD",
            "text/plain");
    });
    server.start();

    const std::optional<std::string> answer =
        TorvinUtils::HttpPost(server.url("/post"), "name=\xE5\xA5\xBD&v=1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "answer \xE5\xA5\xBD");
    // The three-byte character leaves as one "?", so the body is 10 bytes rather than 12, and
    // Content-Length must count the converted text.
    EXPECT_EQ(seen.entries(),
              (std::vector<std::string>{
                  "User-Agent: Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.2; .NET CLR "
                  "1.1.4322; .NET CLR 2.0.50727)",
                  "Accept: */*", "Content-Type: application/x-www-form-urlencoded",
                  "Content-Length: 10", "HTTP/1.1", "name=?&v=1"}));
}

TEST(TorvinUtilsTest, HttpPostFailuresAreNoneWithAnErrorLine) {
    TemporaryFolder folder{"torvin-https"};
    // The certificate names the loopback address but signs itself, which leaves the chain as the
    // expected reason for refusal.
    const testing_support::TestCertificate selfSigned("IP:127.0.0.1", folder / "self.pem");
    LoopbackServer https(
        std::make_unique<httplib::SSLServer>(selfSigned.certificate(), selfSigned.key()), "https");
    https.routes().Post("/post", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("must not arrive", "text/plain");
    });
    https.start();
    LoopbackServer plain;
    plain.routes().Post("/gone",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 410; });
    plain.start();
    RefusingPort refusing;

    std::string upperCase = https.url("/post");
    // Swaps the five letters of "https" for capitals. URL schemes ignore case, so this spelling
    // must meet the same certificate check.
    upperCase.replace(0, 5, "HTTPS");
    const struct {
        std::string url;
        const char* reason;
    } cases[] = {
        {refusing.url("/post"), "onnect"},
        {plain.url("/gone"), "the status 410"},
        {https.url("/post"), "its chain is not valid"},
        {upperCase, "its chain is not valid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A new capture for each case makes the count below mean one line per failure, not a
        // running total.
        engine::ScopedLogCapture log;
        EXPECT_FALSE(TorvinUtils::HttpPost(c.url, "a=1"));
        ASSERT_EQ(log.sink().lines().size(), 1u);
        EXPECT_EQ(log.sink().lines()[0].level, engine::LogLevel::Error);
        EXPECT_TRUE(log.sink().lines()[0].text.starts_with("HttpPost " + c.url + " failed: "));
        EXPECT_NE(log.sink().lines()[0].text.find(c.reason), std::string::npos)
            << log.sink().lines()[0].text;
    }
}

TEST(TorvinUtilsTest, CheckValidationResultAcceptsOnlyAPassedValidation) {
    const struct {
        bool chainValid;
        bool hostValid;
        bool accepted;
    } cases[] = {
        {true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    // The table holds all four combinations, so neither a valid chain nor a valid host is enough
    // alone.
    for (const auto& c : cases) {
        engine::CertificateVerdict verdict;
        verdict.chainValid = c.chainValid;
        verdict.hostValid = c.hostValid;
        EXPECT_EQ(TorvinUtils::CheckValidationResult(verdict), c.accepted)
            << "chain " << c.chainValid << " host " << c.hostValid;
    }
}

TEST(TorvinUtilsTest, ToAsciiMakesEachForeignCharacterOneQuestionMark) {
    const struct {
        const char* text;
        const char* ascii;
    } cases[] = {
        {"plain=1&b=2", "plain=1&b=2"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", "??"},  // two Chinese characters
        {"caf\xC3\xA9", "caf?"},             // a two-byte sequence
        {"\xF0\x9F\x98\x80!", "?!"},         // a four-byte sequence
        {"\xFF\x80x", "??x"},                // bytes that belong to no sequence
        {"\xE4\xBD", "?"},                   // a sequence cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TorvinUtils::ToAscii(c.text), c.ascii) << c.text;
    }
}

}  // namespace
