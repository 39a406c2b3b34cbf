// EventData: the data of an analytics event as the host's analytics service takes it, a JSON
// list of key-value texts: {"eventData":[{"key":"adType","value":"Banner"}]}.
//
// The pairs keep the order in which they were added to the event's map; adding a key that is
// already there replaces its value in its first place, as a dictionary would. The JSON is
// compact (no spaces), and bytes that are not UTF-8 are written as U+FFFD.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace torvin::analytics {

// An event's data as its sender builds it: keys and values in the order added.
using EventMap = std::vector<std::pair<std::string, std::string>>;

struct EventDataPair {
    std::string key;
    std::string value;

    friend bool operator==(const EventDataPair&, const EventDataPair&) = default;
};

struct EventData {
    std::vector<EventDataPair> eventData;

    // The pairs of `map`, in its order, one per key (a repeated key keeps its first place and
    // takes its last value).
    static EventData FromMap(const EventMap& map);
    // The compact JSON text.
    std::string ToJson() const;
};

}  // namespace torvin::analytics
