// The framework's web requests: a GET with an optional query or a POST of form fields, whose
// answer reaches a callback while the frame loop runs on. The hub creates it on its own
// object; the ads configuration, the cross-promotion data and pictures and the custom settings
// file all come through it.
//
// Guarantees:
// - Each request is a timed routine of this component: it starts the transfer on the
//   runtime's web service, waits frame by frame until it has finished, then calls the
//   callback (when one was given) exactly once, with the response or with none when the
//   request failed at the network level. An HTTP error status is a response, with whatever
//   body the server sent.
// - The callback never runs in the frame that asked, and never after this component is
//   destroyed or its object deactivated: the routine ends then, and its transfer with it.
// - Requests run independently; several may be under way at once and finish in any order.
// - A plain path or a file: address reads a file of the packaged data folder or the data
//   folder (the custom settings file is read this way); anything else local completes with
//   none, and the log says why.
#pragma once

#include "engine/platform/web_types.h"
#include "engine/scene/component.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace torvin::utils {

class WebRequest : public engine::Component {
public:
    // Takes the response (its body as text() and as bytes), or none.
    using Callback = std::function<void(const std::optional<engine::WebResponse>&)>;

    // GET `url`, or `url` + "?" + `data` when `data` (an encoded query) is not empty.
    void HttpGet(std::string_view url, std::string_view data, Callback callback);
    // POST to `url` the entries of `data` as form fields, in the map's order.
    void HttpPost(std::string_view url, const std::map<std::string, std::string>& data,
                  Callback callback);

private:
    engine::Routine Request(std::string address, std::optional<engine::FormFields> form,
                            Callback callback);
};

}  // namespace torvin::utils
