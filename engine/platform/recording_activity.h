// A native activity for tests: it records every call and query, in order, and answers
// queries from a table set by the test (a method the table lacks answers none, so the caller
// takes its default). Messages back to the game go through bridge().post, as a host's would.
#pragma once

#include "engine/platform/native_activity.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RecordingActivity : public NativeActivity {
public:
    struct Record {
        std::string method;
        NativeArguments arguments;
        bool query = false;

        friend bool operator==(const Record&, const Record&) = default;
    };

    explicit RecordingActivity(NativeBridge& bridge) : bridge_(&bridge) {}

    void call(std::string_view method, const NativeArguments& arguments) override;
    std::optional<bool> query(std::string_view method, const NativeArguments& arguments) override;

    // Every call and query so far, in order.
    const std::vector<Record>& records() const { return records_; }
    // The records of `method` only.
    std::vector<Record> recordsOf(std::string_view method) const;
    void clear() { records_.clear(); }

    // What queries of `method` answer from now on.
    void answer(std::string method, bool value) {
        answers_.insert_or_assign(std::move(method), value);
    }

    NativeBridge& bridge() const { return *bridge_; }

    // A runtime option that makes a recording activity and keeps it where the test can reach
    // it: `options.nativeActivity = RecordingActivity::into(recorder);`.
    static std::function<std::unique_ptr<NativeActivity>(NativeBridge&)> into(
        RecordingActivity*& where);

private:
    NativeBridge* bridge_;
    std::vector<Record> records_;
    std::map<std::string, bool, std::less<>> answers_;
};

}  // namespace engine
