// Web servers for tests, on the loopback interface only: a server on a port of its own
// choosing, serving on its own thread; gates its handlers wait at until the test opens them
// (a slow server without a sleep); a port that refuses connections; and a loop that runs
// frames until the web service has delivered what a test waits for.
//
// A suite that includes this links PkgConfig::HTTPLIB (cpp-httplib).
#pragma once

#include "engine/platform/web_service.h"
#include "engine/scene/runtime.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackServer {
public:
    explicit LoopbackServer(
        std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>(),
        std::string scheme = "http")
        : server_(std::move(server)), scheme_(std::move(scheme)) {
        // One request a connection: a connection a client keeps open would hold the server's
        // stop for its keep-alive time.
        server_->set_keep_alive_max_count(1);
        // The socket listens from here on: connections wait in its queue until start().
        port_ = server_->bind_to_any_port("127.0.0.1");
    }
    ~LoopbackServer() {
        openEveryGate();
        server_->stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Where routes are added, before start().
    httplib::Server& routes() { return *server_; }
    void start() {
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // A stop() before the thread has begun to serve would be lost (and the join would
        // hang), so wait for it: a matter of the thread being scheduled.
        while (!server_->is_running()) {
            std::this_thread::yield();
        }
    }
    int port() const { return port_; }
    std::string url(std::string_view path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

    // Called by a handler: waits until the test opens the gate `name` (or the server goes).
    void waitAtGate(const std::string& name) {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_.count(name) > 0 || allOpen_; });
    }
    void openGate(const std::string& name) {
        std::lock_guard lock(mutex_);
        open_.insert(name);
        opened_.notify_all();
    }

private:
    void openEveryGate() {
        std::lock_guard lock(mutex_);
        allOpen_ = true;
        opened_.notify_all();
    }

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable opened_;
    std::set<std::string> open_;
    bool allOpen_ = false;
};

// What the handlers saw, kept across the server's threads.
class RequestJournal {
public:
    void add(std::string entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// A loopback port that refuses every connection: bound, never listening.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string url(std::string_view path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Runs frames until `done` holds, waiting on the network between frames rather than
// spinning. Fails the test (and stops) when it has not come to pass after a generous while:
// a guard against a hang, not a measure of speed.
inline bool runFramesUntil(engine::Runtime& runtime, const std::function<bool()>& done) {
    auto& web = runtime.system<engine::WebService>();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "what the test waited for did not come to pass";
            return false;
        }
        web.waitForActivity(std::chrono::milliseconds(50));
        runtime.runFrame();
    }
    return true;
}

}  // namespace testing_support
