/*
 * Keeps calls and queries in one list, so their relative order survives, and takes query answers
 * from a separate table that clearing the records leaves alone.
 */
#include "engine/platform/recording_activity.h"

namespace engine {

void RecordingActivity::call(std::string_view method, const NativeArguments& arguments) {
    records_.push_back({std::string(method), arguments, false});
}

std::optional<bool> RecordingActivity::query(std::string_view method,
                                             const NativeArguments& arguments) {
    records_.push_back({std::string(method), arguments, true});
    const auto found = answers_.find(method);
    return found == answers_.end() ? std::nullopt : std::optional<bool>(found->second);
}

// Returns copies, which stay valid after `clear` or further calls.
std::vector<RecordingActivity::Record> RecordingActivity::recordsOf(std::string_view method) const {
    std::vector<Record> found;
    for (const Record& record : records_) {
        if (record.method == method) {
            found.push_back(record);
        }
    }
    return found;
}

std::function<std::unique_ptr<NativeActivity>(NativeBridge&)> RecordingActivity::into(
    RecordingActivity*& where) {
    // The caller's pointer variable is captured by reference, so it must still exist when the
    // bridge runs the factory; the pointer it receives dangles once teardown frees the activity.
    return [&where](NativeBridge& bridge) {
        auto made = std::make_unique<RecordingActivity>(bridge);
        where = made.get();
        return made;
    };
}

}  // namespace engine
