// The web service against servers on the loopback interface: answers and statuses, form
// bodies, failures that complete with none within their time-outs, the answer-size bound,
// redirects, transfers finishing out of order, owners that go before their answer, and local
// files read through the same GET.
#include "engine/platform/web_service.h"

#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/scene/scene_object.h"
#include "tests/support/loopback_server.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace {

using testing_support::LoopbackServer;
using testing_support::RefusingPort;
using testing_support::RequestJournal;
using testing_support::runFramesUntil;
using testing_support::TemporaryFolder;

// An owner that the test can make go away.
struct Owner : engine::Trackable {
    // The test marks the owner dead while the object itself still stands, so it picks the exact
    // frame in which the owner goes instead of waiting for a scope to end.
    void leave() { markDead(); }
};

// What one completion received, and when.
struct Outcome {
    // Counted rather than flagged, so a second completion of the same transfer shows up as 2.
    int calls = 0;
    // Holds none both before a completion and after a failed one; only calls tells the two apart.
    std::optional<engine::WebResponse> response;
    std::uint64_t askedInFrame = 0;
    std::uint64_t answeredInFrame = 0;
};

// Members are built in the order written and destroyed in reverse: the folder must exist before
// the runtime takes its path, and it outlasts the runtime at the end.
class WebServiceTest : public ::testing::Test {
protected:
    TemporaryFolder data{"web-data"};
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntimeWithData(data.path());
    Owner owner;
    engine::ScopedLogCapture log;

    // Goes through the runtime on each call, so it must not be used once a test has reset the
    // runtime.
    engine::WebService& web() { return runtime->system<engine::WebService>(); }

    // Short time-outs, so the failures that wait for one end soon.
    void useShortTimeouts() {
        // Starts from the default limits and changes two of them; setLimits takes the whole set,
        // so the size and redirect bounds keep their defaults.
        engine::WebLimits limits;
        limits.connectTimeout = std::chrono::milliseconds(300);
        limits.totalTimeout = std::chrono::milliseconds(300);
        web().setLimits(limits);
    }

    // Stamps the asking frame at once and returns a completion that fills the outcome later. The
    // completion keeps a reference, so the outcome must outlive the transfer, and this must be
    // called in the same frame as the request.
    engine::WebCompletion recordInto(Outcome& outcome) {
        outcome.askedInFrame = runtime->clock().frameCount();
        return [this, &outcome](std::optional<engine::WebResponse> response) {
            ++outcome.calls;
            outcome.response = std::move(response);
            outcome.answeredInFrame = runtime->clock().frameCount();
        };
    }
    // Asks and then drives frames until the completion has been counted, because the completion
    // writes into the local outcome. Tests that look at the state between asking and answering
    // call the service directly instead.
    Outcome get(const std::string& address) {
        Outcome outcome;
        web().get(address, owner, recordInto(outcome));
        runFramesUntil(*runtime, [&] { return outcome.calls > 0; });
        return outcome;
    }
    bool logged(std::string_view text) { return log.sink().contains(text); }
};

TEST_F(WebServiceTest, AGetCompletesOnceInALaterFrameWithStatusAndBody) {
    LoopbackServer server;
    server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        // The body is a UTF-8 byte-order mark, some text and the byte FF, which is never valid
        // UTF-8. The raw body must keep all of it, while text() drops the mark and turns FF into
        // EF BF BD, the replacement character.
        res.set_content("\xEF\xBB\xBFhi \xE4\xBD\xA0\xE5\xA5\xBD \xFF", "text/plain");
    });
    server.start();

    Outcome outcome;
    web().get(server.url("/hello"), owner, recordInto(outcome));
    EXPECT_EQ(outcome.calls, 0) << "never inside the call";
    runFramesUntil(*runtime, [&] { return outcome.calls > 0; });
    // The extra frames give a wrongly repeated completion the chance to raise the count above 1.
    runtime->runFrames(3);

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_GT(outcome.answeredInFrame, outcome.askedInFrame);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_EQ(outcome.response->body, "\xEF\xBB\xBFhi \xE4\xBD\xA0\xE5\xA5\xBD \xFF")
        << "the bytes as they came";
    EXPECT_EQ(outcome.response->text(), "hi \xE4\xBD\xA0\xE5\xA5\xBD \xEF\xBF\xBD")
        << "the text: no byte-order mark, a bad byte replaced";
    EXPECT_EQ(web().underWayCount(), 0u);
}

TEST_F(WebServiceTest, AFormPostSendsTheFieldsInTheirOrderEncoded) {
    LoopbackServer server;
    RequestJournal seen;
    // The handler only records what it saw; the expectations wait until the test has its answer
    // and then read the journal.
    server.routes().Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        seen.add(req.get_header_value("Content-Type"));
        seen.add(req.body);
        std::string fields;
        // The server library parses the form body into a multimap, so this loop visits the fields
        // sorted by name: alpha, empty, zeta and then 名, whose bytes sort after ASCII. The raw
        // body recorded before it is what shows the order sent.
        for (const auto& [name, value] : req.params) {
            fields += name + "=" + value + ";";
        }
        seen.add(fields);
        res.set_content("ok", "text/plain");
    });
    server.start();

    Outcome outcome;
    web().postForm(server.url("/form"),
                   {{"zeta", "last letter"}, {"alpha", "a&b=c"}, {"名", "值 %"}, {"empty", ""}},
                   owner, recordInto(outcome));
    runFramesUntil(*runtime, [&] { return outcome.calls > 0; });

    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->body, "ok");
    const auto entries = seen.entries();
    // Stops the test here if the handler did not run exactly once, since the lines below index
    // three entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "application/x-www-form-urlencoded");
    // A space becomes a plus sign, the & and = inside a value become %26 and %3D so they cannot
    // split the field, and a literal % becomes %25. 名 is sent as its three UTF-8 bytes, and an
    // empty value still keeps its name and equals sign.
    EXPECT_EQ(entries[1], "zeta=last+letter&alpha=a%26b%3Dc&%E5%90%8D=%E5%80%BC+%25&empty=")
        << "in the order given, not sorted";
    EXPECT_EQ(entries[2], "alpha=a&b=c;empty=;zeta=last letter;名=值 %;")
        << "the server decodes every field back";
}

TEST_F(WebServiceTest, AnHttpErrorStatusIsAResponseWithItsBody) {
    LoopbackServer server;
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such page", "text/plain");
    });
    server.routes().Get("/broken",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server.start();

    const struct {
        const char* path;
        long status;
        const char* body;
    } cases[] = {{"/missing", 404, "no such page"}, {"/broken", 500, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = get(server.url(c.path));
        ASSERT_TRUE(outcome.response) << "an error status is not a network failure";
        EXPECT_EQ(outcome.response->status, c.status);
        // For /broken this is the whole check of the body; for /missing the exact text is compared
        // below.
        EXPECT_EQ(outcome.response->body.empty(), std::string_view(c.body).empty());
        if (*c.body) {
            EXPECT_EQ(outcome.response->body, c.body);
        }
    }
    // The log is not cleared between the two requests, so this covers both.
    EXPECT_FALSE(logged("failed")) << "an answer is not logged as a failure";
}

TEST_F(WebServiceTest, NetworkFailuresCompleteWithNoneAndAreLogged) {
    // Without this the slow case would last as long as the default total time-out.
    useShortTimeouts();
    LoopbackServer slow;
    slow.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        slow.waitAtGate("answer");  // opened when the server goes, long after the time-out
        res.set_content("too late", "text/plain");
    });
    slow.start();
    RefusingPort refusing;

    const struct {
        const char* what;
        std::string address;
    } cases[] = {
        {"a refused port", refusing.url("/")},
        {"a server slower than the total time-out", slow.url("/slow")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the lines of the case before, so a match below belongs to this request.
        log.sink().clear();
        const Outcome outcome = get(c.address);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.response);
        // Only the start of the line is matched; the reason that follows differs between the two
        // failures and is left open.
        EXPECT_TRUE(logged("GET " + c.address + " failed: ")) << c.address;
    }
}

TEST_F(WebServiceTest, AnAnswerPastTheSizeBoundFails) {
    engine::WebLimits limits;
    // The bound is inclusive: 1001 bytes fail and exactly 1000 pass, as /announced and /fits show.
    limits.maxAnswerBytes = 1000;
    web().setLimits(limits);
    LoopbackServer server;
    server.routes().Get("/announced", [](const httplib::Request&, httplib::Response& res) {
        // A body set whole is sent with its length, so the client can learn of the 1001 bytes
        // before receiving them.
        res.set_content(std::string(1001, 'x'), "text/plain");
    });
    server.routes().Get("/streamed", [](const httplib::Request&, httplib::Response& res) {
        // Chunks without a length: the bound is found while receiving.
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // The offset is the number of body bytes already produced. Each call adds 100, so the
            // full answer would be 40 chunks; the bound is passed at the eleventh, with 1100
            // bytes. Returning true keeps the response going.
            if (offset < 4000) {
                const std::string chunk(100, 'y');
                sink.write(chunk.data(), chunk.size());
            } else {
                sink.done();
            }
            return true;
        });
    });
    server.routes().Get("/fits", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(1000, 'z'), "text/plain");
    });
    server.start();

    for (const char* path : {"/announced", "/streamed"}) {
        SCOPED_TRACE(path);
        log.sink().clear();
        const Outcome outcome = get(server.url(path));
        EXPECT_FALSE(outcome.response);
        EXPECT_TRUE(
            logged("GET " + server.url(path) + " failed: the answer is longer than 1000 bytes"));
    }
    // Runs under the same limits after two failed transfers, so it also shows that those failures
    // do not spoil the next request.
    const Outcome fits = get(server.url("/fits"));
    ASSERT_TRUE(fits.response);
    EXPECT_EQ(fits.response->body.size(), 1000u);
}

TEST_F(WebServiceTest, RedirectsAreFollowedWithinTheirLimitAndOnlyToTheWeb) {
    LoopbackServer server;
    server.routes().Get("/start", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/middle");
    });
    server.routes().Get("/middle", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/end");
    });
    server.routes().Get("/end", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("arrived", "text/plain");
    });
    server.routes().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });
    server.start();

    // The chain from /start takes two redirects, /middle and /end, so the default limit has to
    // allow at least two.
    const Outcome followed = get(server.url("/start"));
    ASSERT_TRUE(followed.response);
    EXPECT_EQ(followed.response->body, "arrived");

    engine::WebLimits oneRedirect;
    oneRedirect.maxRedirects = 1;
    web().setLimits(oneRedirect);
    EXPECT_FALSE(get(server.url("/start")).response) << "two redirects, one allowed";
    // This address redirects once, which the limit of one still allows, so the refusal comes from
    // the file target and not from the count.
    EXPECT_FALSE(get(server.url("/to-file")).response) << "a server cannot send it to a file";
}

TEST_F(WebServiceTest, TransfersFinishInTheOrderTheirServersAnswer) {
    LoopbackServer server;
    for (const char* name : {"a", "b", "c"}) {
        // Each handler blocks at a gate of its own name, which leaves the order of the answers to
        // the test and not to the speed of the server.
        server.routes().Get(std::string("/") + name,
                            [&server, name](const httplib::Request&, httplib::Response& res) {
                                server.waitAtGate(name);
                                res.set_content(name, "text/plain");
                            });
    }
    server.start();

    std::vector<std::string> answered;
    for (const char* name : {"a", "b", "c"}) {
        web().get(server.url(std::string("/") + name), owner,
                  [&answered](std::optional<engine::WebResponse> response) {
                      // A failed transfer leaves a visible entry, so it breaks the comparison at
                      // the end instead of going unnoticed.
                      answered.push_back(response ? response->body : "(none)");
                  });
    }
    // Transfers count as under way from the call itself, before any frame has run.
    EXPECT_EQ(web().underWayCount(), 3u);
    // The gates open in an order that is neither the order of asking nor its reverse, so
    // completing by queue position either way would fail.
    for (const char* name : {"c", "a", "b"}) {
        // Waits for one more answer before opening the next gate. With two gates open at once,
        // both answers could arrive together and their order would prove nothing.
        const std::size_t before = answered.size();
        server.openGate(name);
        runFramesUntil(*runtime, [&] { return answered.size() > before; });
    }
    runtime->runFrames(2);
    EXPECT_EQ(answered, (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(WebServiceTest, ATransferWhoseOwnerGoesIsNeverCompleted) {
    LoopbackServer server;
    server.routes().Get("/later", [&](const httplib::Request&, httplib::Response& res) {
        server.waitAtGate("later");
        res.set_content("later", "text/plain");
    });
    server.routes().Get("/now", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("now", "text/plain");
    });
    server.start();

    // Three ways to lose a completion are tried together: a component that goes with its object, a
    // tracked owner marked dead, and a transfer cancelled by its id.
    engine::SceneObject& holder = runtime->createObject("holder");
    auto& component = holder.addComponent<engine::Component>();
    Owner other;
    Outcome ofComponent, ofOther, ofCancelled, ofWitness;
    web().get(server.url("/later"), component, recordInto(ofComponent));
    web().get(server.url("/later"), other, recordInto(ofOther));
    const engine::TransferId cancelled =
        web().get(server.url("/now"), owner, recordInto(ofCancelled));
    runtime->runFrame();
    // Both /later answers are still held at the gate here, so the owners go before their answers
    // can exist.
    holder.destroy();
    other.leave();
    web().cancel(cancelled);
    // Cancelling takes effect at once, without waiting for a frame.
    EXPECT_FALSE(web().isUnderWay(cancelled));

    server.openGate("later");
    // A transfer of a live owner, asked last, shows the others had their chance to answer.
    web().get(server.url("/now"), owner, recordInto(ofWitness));
    runFramesUntil(*runtime, [&] { return ofWitness.calls > 0; });
    runtime->runFrames(3);
    EXPECT_EQ(ofComponent.calls, 0);
    EXPECT_EQ(ofOther.calls, 0);
    EXPECT_EQ(ofCancelled.calls, 0);
    // Transfers without an owner are also dropped from the count, not just left uncalled.
    EXPECT_EQ(web().underWayCount(), 0u);
}

TEST_F(WebServiceTest, TransfersUnderWayAtTeardownAreNeverCompleted) {
    LoopbackServer server;
    server.routes().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        server.waitAtGate("held");
        res.set_content("held", "text/plain");
    });
    server.start();

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is asked for.
    std::ofstream(data / "local.txt") << "local";
    bool called = false;
    web().get(server.url("/held"), owner,
              [&](std::optional<engine::WebResponse>) { called = true; });
    runtime->runFrame();
    // Due at the next frame's poll, which never comes.
    web().get((data / "local.txt").string(), owner,
              [&](std::optional<engine::WebResponse>) { called = true; });
    // Destroys the runtime with one transfer held by its server and one file not yet read. The
    // flag outlives it, so a completion made during teardown would be seen.
    runtime.reset();
    EXPECT_FALSE(called);
}

TEST_F(WebServiceTest, ACompletionMayCancelAnotherDueInTheSamePoll) {
    std::ofstream(data / "one.txt") << "one";
    std::ofstream(data / "two.txt") << "two";
    int secondCalls = 0;
    // Declared before the first request because that completion reads it by reference. It runs in
    // a later frame, when the id of the second request has already been stored.
    engine::TransferId second = 0;
    web().get((data / "one.txt").string(), owner,
              [&](std::optional<engine::WebResponse>) { web().cancel(second); });
    second = web().get((data / "two.txt").string(), owner,
                       [&](std::optional<engine::WebResponse>) { ++secondCalls; });
    // Both files are due in the next frame. The test rests on one.txt completing first; in the
    // other order secondCalls would already be 1.
    runtime->runFrames(3);
    EXPECT_EQ(secondCalls, 0);
}

// ---- local files ----

class LocalFileTest : public WebServiceTest {
protected:
    // Written without a final newline, so the body can be compared byte for byte.
    void SetUp() override { std::ofstream(data / "settings.json") << R"({"adsConfig": {}})"; }
};

TEST_F(LocalFileTest, APathOrFileAddressInTheDataFoldersReadsTheFileAFrameLater) {
    const std::filesystem::path content = runtime->options().contentDirectory;
    const std::string manifest =  // packaged data of the build
        engine::readWholeFile(content / "manifest.json", engine::kContentJsonLimit).valueOr("");
    // A failed read gives an empty text, which would leave the manifest case below with nothing to
    // compare.
    ASSERT_FALSE(manifest.empty());
    std::filesystem::create_directories(data / "with space");
    // In an address a bare # would begin a fragment, so the matching case writes it as %23 and the
    // space as %20. Both must be decoded before the file is opened.
    std::ofstream(data / "with space" / "a#b.txt") << "spaced";

    const struct {
        std::string address;
        std::string body;
    } cases[] = {
        {(data / "settings.json").string(), R"({"adsConfig": {}})"},
        {"file://" + (data / "settings.json").string(), R"({"adsConfig": {}})"},
        {"FILE://localhost" + (data / "settings.json").string(), R"({"adsConfig": {}})"},
        {"file://" + (data / "with%20space" / "a%23b.txt").string(), "spaced"},
        {(content / "manifest.json").string(), manifest},
        {(data / "sub" / ".." / "settings.json").string(), R"({"adsConfig": {}})"},
    };
    // The system follows sub/.. only if sub exists, so the folder is made before the loop asks for
    // that path.
    std::filesystem::create_directories(data / "sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Outcome outcome;
        web().get(c.address, owner, recordInto(outcome));
        EXPECT_EQ(outcome.calls, 0);
        // Exactly one frame, unlike the network tests: a local file must be answered in the very
        // next one.
        runtime->runFrame();
        EXPECT_EQ(outcome.calls, 1) << "read in the next frame";
        EXPECT_EQ(outcome.answeredInFrame, outcome.askedInFrame + 1);
        ASSERT_TRUE(outcome.response);
        // No server answered, so there is no HTTP status, and success shows only in the response
        // being present.
        EXPECT_EQ(outcome.response->status, 0);
        EXPECT_EQ(outcome.response->body, c.body);
    }
}

TEST_F(LocalFileTest, AnythingButARegularFileInTheDataFoldersIsRefused) {
    TemporaryFolder outside{"web-outside"};
    std::ofstream(outside / "secret.txt") << "secret";
    // The link's own path lies inside the data folder, so it is refused only if the target it
    // leads to is what gets checked.
    std::filesystem::create_symlink(outside / "secret.txt", data / "link-out.txt");
    std::filesystem::create_directories(data / "folder");
    // Opening a FIFO to read normally blocks until a writer comes, and none does here, so it has
    // to be refused by its kind.
    ASSERT_EQ(::mkfifo((data / "pipe").c_str(), 0600), 0);
    std::ofstream(data / "large.bin") << std::string(2000, 'x');
    engine::WebLimits limits;
    limits.maxAnswerBytes = 1000;
    web().setLimits(limits);

    // The path through .. starts with the data folder's name yet leads out of it, so comparing the
    // start of the text would not be enough. The ftp case gives no reason of its own and checks
    // only that the request fails and is logged.
    const struct {
        std::string address;
        const char* reason;
    } cases[] = {
        {(outside / "secret.txt").string(), "lies outside the packaged data and the data folder"},
        {(data / ".." / outside.path().filename() / "secret.txt").string(), "lies outside"},
        {(data / "link-out.txt").string(), "lies outside"},
        {(data / "folder").string(), "is a folder, not a regular file"},
        {(data / "pipe").string(), "is a FIFO, not a regular file"},
        {(data / "large.bin").string(),
         "is 2000 bytes, more than the 1000 bytes a file read through a web call"},
        {(data / "absent.json").string(), "cannot be found"},
        {"file://elsewhere" + (data / "settings.json").string(), "names a file of the host"},
        {"file://" + (data / "settings%00.json").string(), "a zero byte"},
        {"ftp://127.0.0.1/settings.json", "failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Several cases share the reason "lies outside", so a line left from an earlier case could
        // satisfy a later one.
        log.sink().clear();
        Outcome outcome;
        web().get(c.address, owner, recordInto(outcome));
        runFramesUntil(*runtime, [&] { return outcome.calls > 0; });
        EXPECT_FALSE(outcome.response);
        EXPECT_TRUE(logged("GET " + c.address + " failed: ")) << "the line names the address";
        bool reasonGiven = false;
        // The reason is looked for in every captured line, apart from the check above, so it need
        // not stand in the line that names the address.
        for (const auto& line : log.sink().lines()) {
            reasonGiven = reasonGiven || line.text.find(c.reason) != std::string::npos;
        }
        EXPECT_TRUE(reasonGiven) << "expected a line with: " << c.reason;
    }
}

TEST_F(LocalFileTest, APostToALocalFileIsRefused) {
    Outcome outcome;
    // SetUp has written this file and a GET can read it, so the refusal is due to the POST and not
    // to a missing file.
    web().postForm((data / "settings.json").string(), {{"a", "b"}}, owner, recordInto(outcome));
    runtime->runFrame();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.response);
}

}  // namespace
