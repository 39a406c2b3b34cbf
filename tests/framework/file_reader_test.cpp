// The file reader: one read per frame, oldest request first; what it refuses and what the
// caller then hears; text decoded by its byte-order mark.
#include "framework/utils/file_reader.h"
#include "engine/log/log.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using torvin::utils::FileBody;
using torvin::utils::FileReader;
using torvin::utils::IFileReadResponse;

// Notes every content it receives, with the frame it arrived in.
struct Receiver : engine::Component, IFileReadResponse {
    // The body holds either text or bytes, depending on which read was requested.
    struct Received {
        int frame;
        FileBody body;
    };
    // Points at the counter's live number and is read at each delivery, so it must be set before
    // the first content arrives.
    int* frame = nullptr;
    std::vector<Received> received;
    void OnFileRead(const FileBody& body) override { received.push_back({*frame, body}); }

    // For text reads only: std::get throws if one of the bodies holds bytes.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Received& each : received) {
            out.push_back(std::get<std::string>(each.body));
        }
        return out;
    }
};

// Counts frames late in each frame, so a read in frame n is noted as frame n.
struct FrameCounter : engine::Component {
    // Starts at 1 and rises at the end of a frame, so content delivered in the first frame is
    // noted as 1.
    int frame = 1;
    void onLateFrame() override { ++frame; }
};

// The folder is declared first and therefore destroyed last, after the runtime whose reader uses
// its files.
class FileReaderTest : public testing::Test {
protected:
    void SetUp() override {
        runtime_ = testing_support::makeRuntime();
        counter_ = &runtime_->createObject("Counter").addComponent<FrameCounter>();
        reader_ = &runtime_->createObject("FileReader").addComponent<FileReader>();
        receiver_ = &runtime_->createObject("Receiver").addComponent<Receiver>();
        receiver_->frame = &counter_->frame;
    }
    void TearDown() override { testing_support::tearDownAndExpectNoHandlers(runtime_); }

    // Binary mode keeps the bytes exactly as given, and an existing file is replaced. The stream
    // is a temporary, closed at the end of the statement, so the content is on disk before a read
    // is requested.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    std::string folder() const { return folder_.path().string(); }

    testing_support::TemporaryFolder folder_{"file-reader"};
    std::unique_ptr<engine::Runtime> runtime_;
    FrameCounter* counter_ = nullptr;
    FileReader* reader_ = nullptr;
    Receiver* receiver_ = nullptr;
};

TEST_F(FileReaderTest, RequestsAreServedOnePerFrameOldestFirst) {
    write("a.txt", "first");
    write("b.txt", "second");
    write("c.txt", "third");
    EXPECT_TRUE(reader_->IsReady());
    reader_->ReadText(folder(), "a.txt", receiver_);
    reader_->ReadText(folder(), "b.txt", receiver_);
    reader_->ReadText(folder(), "c.txt", receiver_);
    // Requesting only queues: nothing has been read until a frame runs.
    EXPECT_EQ(reader_->requests().size(), 3u);

    runtime_->runFrame();
    EXPECT_EQ(receiver_->texts(), (std::vector<std::string>{"first"}))
        << "two requests of one frame are never served at once";
    EXPECT_EQ(reader_->requests().size(), 2u);
    // Two frames serve the remaining requests and the third has nothing to do, which shows that no
    // request is served twice.
    runtime_->runFrames(3);
    EXPECT_EQ(receiver_->texts(), (std::vector<std::string>{"first", "second", "third"}));
    std::vector<int> frames;
    for (const auto& each : receiver_->received) {
        frames.push_back(each.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(reader_->requests().empty());
    EXPECT_FALSE(reader_->requesting);
}

// A missing file uses up its frame like any other request: "gone.txt" is logged and dropped in the
// first, and "there.txt" has to wait for the second.
TEST_F(FileReaderTest, AMissingFileIsLoggedAndRemovedAndTheCallerHearsNothing) {
    write("there.txt", "here");
    engine::ScopedLogCapture log;
    reader_->ReadText(folder(), "gone.txt", receiver_);
    reader_->ReadText(folder(), "there.txt", receiver_);

    runtime_->runFrame();
    EXPECT_EQ(log.errors("Cannot find file [" + (folder_ / "gone.txt").string() + "]"), 1);
    EXPECT_TRUE(receiver_->received.empty());
    ASSERT_EQ(reader_->requests().size(), 1u) << "the missing file's request is removed";
    EXPECT_EQ(reader_->requests().front().fileName, "there.txt");
    runtime_->runFrame();
    EXPECT_EQ(receiver_->texts(), (std::vector<std::string>{"here"}));
}

// Each case must leave the queue empty and the requesting flag down; a refusal that skipped either
// would hold up the requests behind it.
TEST_F(FileReaderTest, WhatIsNotReadIsStillServedOnce) {
    struct Case {
        const char* what;
        std::string parent;
        std::string name;
        bool withResponse;
        const char* logged;  // "" for nothing
    };
    // The pipe made next has no writer. A plain blocking open for reading would wait for one, so
    // that case ends only if the reader looks at the kind of file first.
    write("present.txt", "text");
    ::mkfifo((folder_ / "pipe").c_str(), 0600);
    const Case cases[] = {
        {"a remote address", "http://127.0.0.1:8765", "x.txt", true, ""},
        {"a packed location", "jar:file:///app.apk!/assets", "x.txt", true, ""},
        {"no response object", folder(), "present.txt", false, ""},
        {"no response object, missing file", folder(), "absent.txt", false, "Cannot find file ["},
        {"a pipe, not a regular file", folder(), "pipe", true, "FileReader: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so a message from an earlier one cannot satisfy or spoil
        // this check.
        engine::ScopedLogCapture log;
        receiver_->received.clear();
        if (c.withResponse) {
            reader_->ReadText(c.parent, c.name, receiver_);
        } else {
            reader_->ReadText(c.parent, c.name, nullptr);
        }
        // One frame serves the request; the second would expose a request that stayed queued and
        // was tried again.
        runtime_->runFrames(2);
        EXPECT_TRUE(receiver_->received.empty());
        EXPECT_TRUE(reader_->requests().empty());
        EXPECT_FALSE(reader_->requesting);
        // Tests the first character: an empty text means that the log must hold no line at all,
        // not merely no error.
        if (*c.logged) {
            EXPECT_TRUE(log.sink().contains(c.logged));
        } else {
            EXPECT_TRUE(log.sink().lines().empty());
        }
    }
}

// The receiver is gone once the frames have run, so it cannot be asked what it heard. What can be
// checked is that serving gets past it and the request leaves the queue.
TEST_F(FileReaderTest, AResponseDestroyedBeforeItsTurnIsNotCalled) {
    write("a.txt", "first");
    reader_->ReadText(folder(), "a.txt", receiver_);
    receiver_->destroy();
    runtime_->runFrames(2);
    EXPECT_TRUE(reader_->requests().empty());
}

TEST_F(FileReaderTest, TextFollowsTheByteOrderMarkAndBytesComeAsTheyAre) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        // Literals with zero bytes carry the s suffix, as a plain literal would be cut at the
        // first zero. Some are split before "A" or "B" because those letters are hex digits and
        // would be read as part of the preceding escape.
        std::string bytes;
        std::string text;  // as UTF-8
    };
    // The UTF-32 little-endian mark begins with the same two bytes as the UTF-16 one, so the
    // longer mark has to be tried first. Broken input is replaced, not fatal: the "z" and "B"
    // behind it still arrive.
    const Case cases[] = {
        {"plain UTF-8", "\xe8\xa7\xa3\xe9\x94\x81", "解锁"},
        {"UTF-8 with a mark", "\xEF\xBB\xBFok", "ok"},
        {"UTF-16 little-endian",
         "\xFF\xFE"
         "A\0\x89\x89\x01\xD8\x37\xDC"s,
         "A覉\xF0\x90\x90\xB7"},
        {"UTF-16 big-endian", "\xFE\xFF\0A\x89\x89"s, "A覉"},
        {"UTF-32 little-endian",
         "\xFF\xFE\0\0"
         "A\0\0\0\x37\x04\x01\0"s,
         "A\xF0\x90\x90\xB7"},
        {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0A"s, "A"},
        {"a broken UTF-8 byte", "a\xFFz", "a\xEF\xBF\xBDz"},
        {"a lone UTF-16 surrogate",
         "\xFF\xFE\x01\xD8"
         "B\0"s,
         "\xEF\xBF\xBD"
         "B"},
        {"an empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receiver_->received.clear();
        write("t.txt", c.bytes);
        // The same file is requested twice, as text and as bytes. At one read per frame this takes
        // two frames, and the order of the requests fixes which result is at index 0.
        reader_->ReadText(folder(), "t.txt", receiver_);
        reader_->ReadBytes(folder(), "t.txt", receiver_);
        runtime_->runFrames(2);
        ASSERT_EQ(receiver_->received.size(), 2u);
        EXPECT_EQ(std::get<std::string>(receiver_->received[0].body), c.text);
        const auto& bytes = std::get<std::vector<std::uint8_t>>(receiver_->received[1].body);
        // Compared with the whole file, so a byte-order mark, dropped from the text, must still be
        // present in the bytes.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
}

TEST(FileReaderQueue, RequestsQueuedWithoutAReaderWaitForTheNextAndGoWithTheRuntime) {
    testing_support::TemporaryFolder folder("file-reader-queue");
    std::ofstream(folder / "a.txt") << "kept";
    auto runtime = testing_support::makeRuntime();
    auto& first = runtime->createObject("First").addComponent<FileReader>();
    auto& counter = runtime->createObject("Counter").addComponent<FrameCounter>();
    auto& receiver = runtime->createObject("Receiver").addComponent<Receiver>();
    receiver.frame = &counter.frame;
    first.ReadText(folder.path().string(), "a.txt", &receiver);
    // Removed before a frame could serve the request, which leaves it queued with no reader.
    first.object().destroy();
    runtime->runFrame();
    EXPECT_TRUE(receiver.received.empty());

    auto& second = runtime->createObject("Second").addComponent<FileReader>();
    // The second reader has to become the shared instance, which requires the first to have given
    // up that place when it was destroyed.
    ASSERT_EQ(FileReader::instance(), &second);
    EXPECT_EQ(second.requests().size(), 1u) << "the queue is the runtime's, not the reader's";
    runtime->runFrame();
    EXPECT_EQ(receiver.texts(), (std::vector<std::string>{"kept"}));

    // Left unserved on purpose: it is still queued when the runtime is torn down, and the next
    // runtime must not inherit it, as its receiver no longer exists.
    second.ReadText(folder.path().string(), "a.txt", &receiver);
    testing_support::tearDownAndExpectNoHandlers(runtime);
    auto next = testing_support::makeRuntime();
    auto& fresh = next->createObject("Reader").addComponent<FileReader>();
    EXPECT_TRUE(fresh.requests().empty()) << "a new runtime starts with an empty queue";
    testing_support::tearDownAndExpectNoHandlers(next);
}

}  // namespace
