// Servers that answer anything, on the loopback interface: an answer of a gibibyte, headers
// without end, a server that stalls, a redirect loop, bytes that are not UTF-8 and JSON of
// the wrong types and depths. Each must end as a failed transfer or a refused document with
// a line in the log, the frame loop running on, and what the game holds in memory bounded
// by the answer-size bound rather than by what the server sends.
#include "engine/content/text_asset.h"
#include "engine/log/log.h"
#include "engine/platform/web_service.h"
#include "engine/scene/scene_object.h"
#include "framework/bridge/ads_config.h"
#include "framework/manager/custom_settings.h"
#include "framework/utils/web_request.h"
#include "tests/support/loopback_server.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

using testing_support::LoopbackServer;
using testing_support::runFramesUntil;
using testing_support::TemporaryFolder;

constexpr std::uint64_t kGibibyte = 1024ull * 1024ull * 1024ull;
// What may have left the server by the time the client has given up: the answer-size
// bound, plus what the two sockets' buffers hold on the way.
constexpr std::uint64_t kMostSentBeforeGivingUp = engine::kMaxAnswerBytes + 48ull * 1024 * 1024;

// A loopback server that writes raw bytes: for each connection it reads the request's head,
// then hands the connection to `answer`, which writes what it likes (see send) until it is
// done or the client has gone. One connection at a time, on its own thread.
class RawServer {
public:
    class Connection {
    public:
        // Writes all of `bytes`; false once the client has gone.
        bool send(std::string_view bytes) {
            while (!bytes.empty()) {
                const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (sent <= 0) {
                    return false;
                }
                server_->sent_ += static_cast<std::uint64_t>(sent);
                bytes.remove_prefix(static_cast<std::size_t>(sent));
            }
            return true;
        }
        // Waits, sending nothing more, until the client has gone.
        void holdUntilClientLeaves() {
            char byte = 0;
            while (::recv(fd_, &byte, 1, 0) > 0) {
            }
        }

    private:
        friend class RawServer;
        Connection(RawServer& server, int fd) : server_(&server), fd_(fd) {}
        RawServer* server_;
        int fd_;
    };
    using Answer = std::function<void(Connection&)>;

    explicit RawServer(Answer answer) : answer_(std::move(answer)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listen_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawServer() {
        ::shutdown(listen_, SHUT_RDWR);  // wakes the accept
        thread_.join();
        ::close(listen_);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string url(std::string_view path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // Bytes written to clients so far.
    std::uint64_t sent() const { return sent_; }

private:
    void serve() {
        for (;;) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            if (readHead(fd)) {
                Connection connection(*this, fd);
                answer_(connection);
            }
            ::close(fd);
        }
    }
    // Reads up to the blank line that ends the request's head.
    static bool readHead(int fd) {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return false;
            }
            head.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    Answer answer_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<std::uint64_t> sent_{0};
    std::thread thread_;
};

// Writes `block` over and over until `total` bytes are out or the client has gone.
void sendRepeated(RawServer::Connection& connection, const std::string& block,
                  std::uint64_t total) {
    for (std::uint64_t out = 0; out < total; out += block.size()) {
        if (!connection.send(block)) {
            return;
        }
    }
}

class HostileServerTest : public ::testing::Test {
protected:
    TemporaryFolder data{"hostile"};
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntimeWithData(data.path());
    engine::ScopedLogCapture log;

    engine::WebService& web() { return runtime->system<engine::WebService>(); }

    // The outcome of a GET, with the frames still running while it is under way.
    std::optional<engine::WebResponse> get(const std::string& address) {
        engine::Trackable owner;
        int calls = 0;
        std::optional<engine::WebResponse> answer;
        web().get(address, owner, [&](std::optional<engine::WebResponse> response) {
            ++calls;
            answer = std::move(response);
        });
        const std::uint64_t before = runtime->clock().frameCount();
        runFramesUntil(*runtime, [&] { return calls > 0; });
        EXPECT_EQ(calls, 1);
        EXPECT_GT(runtime->clock().frameCount(), before) << "the frames stopped";
        return answer;
    }
};

TEST_F(HostileServerTest, AnAnswerPastTheBoundFailsAndTheClientStopsReadingIt) {
    const std::string block(64 * 1024, 'x');
    const struct {
        const char* name;
        std::function<void(RawServer::Connection&)> answer;
        const char* logged;
    } cases[] = {
        {"a gibibyte announced",
         [&](RawServer::Connection& c) {
             if (c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kGibibyte) +
                        "\r\n\r\n")) {
                 sendRepeated(c, block, kGibibyte);
             }
         },
         "failed"},
        {"a gibibyte in chunks",
         [&](RawServer::Connection& c) {
             const std::string chunk = "10000\r\n" + block + "\r\n";
             if (c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) {
                 sendRepeated(c, chunk, kGibibyte);
             }
         },
         "the answer is longer than"},
        {"a gibibyte until the connection closes",
         [&](RawServer::Connection& c) {
             if (c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) {
                 sendRepeated(c, block, kGibibyte);
             }
         },
         "the answer is longer than"},
        {"headers without end",
         [&](RawServer::Connection& c) {
             const std::string header = "X-Filler: " + std::string(1000, 'h') + "\r\n";
             if (c.send("HTTP/1.1 200 OK\r\n")) {
                 sendRepeated(c, header, kGibibyte);
             }
         },
         "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.sink().clear();
        RawServer server(c.answer);
        EXPECT_FALSE(get(server.url("/big")));
        EXPECT_TRUE(log.sink().contains(c.logged)) << c.name;
        EXPECT_LT(server.sent(), kMostSentBeforeGivingUp);
    }
}

TEST_F(HostileServerTest, AServerThatStallsOrLoopsIsGivenUpWithinTheBounds) {
    engine::WebLimits limits;
    limits.totalTimeout = std::chrono::milliseconds(400);
    web().setLimits(limits);
    const struct {
        const char* name;
        std::function<void(RawServer::Connection&)> answer;
    } cases[] = {
        {"one byte of the body, then nothing",
         [](RawServer::Connection& c) {
             if (c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{")) {
                 c.holdUntilClientLeaves();
             }
         }},
        {"half a status line, then nothing",
         [](RawServer::Connection& c) {
             if (c.send("HTTP/1.1 2")) {
                 c.holdUntilClientLeaves();
             }
         }},
        {"a redirect to itself",
         [](RawServer::Connection& c) {
             c.send("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
         }},
        {"a status line that is not HTTP", [](RawServer::Connection& c) { c.send("SSH-2.0\r\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.sink().clear();
        RawServer server(c.answer);
        EXPECT_FALSE(get(server.url("/loop")));
        EXPECT_TRUE(log.sink().contains("GET " + server.url("/loop") + " failed")) << c.name;
    }
}

// A body that is not UTF-8 arrives as it came; as text, every bad byte is U+FFFD.
TEST_F(HostileServerTest, BytesThatAreNotUtf8ReadAsWellFormedText) {
    const std::string body = "{\"a\": \"\xff\xfe\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80 end\"}";
    RawServer server([&](RawServer::Connection& c) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
               body);
    });
    const std::optional<engine::WebResponse> answer = get(server.url("/text"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, body);
    EXPECT_EQ(engine::findInvalidUtf8(answer->text()), std::string::npos);
}

// What the maker's server or a packaged file may say in place of an ads configuration: each
// is refused with a fault, and the custom settings already held stay.
TEST_F(HostileServerTest, AdsConfigurationsOfTheWrongShapeAreRefusedWithAFault) {
    const std::string deepArrays = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObjects = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i) {
            text += "{\"a\":";
        }
        return text + "1" + std::string(100000, '}');
    }();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"arrays nested a hundred thousand deep", deepArrays},
        {"objects nested a hundred thousand deep", deepObjects},
        {"a deep value where a number goes", "{\"version\": " + deepArrays + "}"},
        {"a deep value where the networks go", "{\"adsDatas\": " + deepObjects + "}"},
        {"a string where a number goes", R"({"version": "7"})"},
        {"a number past 32 bits", R"({"version": 4294967296})"},
        {"an object where the list goes", R"({"adsDatas": {"key": "x"}})"},
        {"a list of numbers where the ids go",
         R"({"adsDatas": [{"key": "k", "bannerAds": {"weight": 1, "adsIds": [1, 2]}}]})"},
        {"a null network", R"({"adsDatas": [null]})"},
        {"not JSON at all", "<html>502 Bad Gateway</html>"},
    };
    const std::string valid = R"({"adsConfig": {"version": 3}})";
    torvin::manager::CustomSettings::OnSettingsRead(*runtime, valid);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ContentFaults faults;
        EXPECT_FALSE(torvin::bridge::AdsConfig::FromJson(c.text, "answer", faults));
        EXPECT_FALSE(faults.empty());
        torvin::manager::CustomSettings::OnSettingsRead(*runtime,
                                                        "{\"adsConfig\": " + c.text + "}");
        const auto* held = torvin::manager::CustomSettings::customSettings(*runtime);
        ASSERT_TRUE(held && held->adsConfig);
        EXPECT_EQ(held->adsConfig->version, 3);
    }
}

}  // namespace
