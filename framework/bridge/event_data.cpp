/*
 * Builds an event's JSON text in two steps: FromMap merges repeated keys into a list of pairs,
 * then ToJson writes that list in order.
 */
#include "framework/bridge/event_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace torvin::analytics {

EventData EventData::FromMap(const EventMap& map) {
    EventData data;
    for (const auto& entry : map) {
        // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
        const auto& key = entry.first;
        const auto& value = entry.second;
        // A search of the pairs so far keeps their order: a=1, b=2, a=3 becomes a=3, b=2.
        const auto same = std::find_if(data.eventData.begin(), data.eventData.end(),
                                       [&](const EventDataPair& pair) { return pair.key == key; });
        if (same != data.eventData.end()) {
            same->value = value;
        } else {
            data.eventData.push_back({key, value});
        }
    }
    return data;
}

std::string EventData::ToJson() const {
    // Created as an array so that an event without data gives [] and not null.
    nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
    for (const EventDataPair& pair : eventData) {
        pairs.push_back({{"key", pair.key}, {"value", pair.value}});
    }
    const nlohmann::ordered_json document = {{"eventData", std::move(pairs)}};
    // The library's default handler would throw on invalid UTF-8.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace torvin::analytics
