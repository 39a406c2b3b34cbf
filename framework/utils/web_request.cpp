#include "framework/utils/web_request.h"

#include "engine/content/registration.h"
#include "engine/platform/web_service.h"
#include "engine/scene/runtime.h"

namespace torvin::utils {

static const auto registered = engine::registerComponent<WebRequest>("WebRequest");

namespace {

// The state of one request, living in its routine's frame. The transfer is anchored to it,
// so when the routine ends early (its component gone or deactivated) the transfer is
// cancelled and its completion never touches the freed frame.
struct Pending : engine::Trackable {
    ~Pending() override { markDead(); }
    bool finished = false;
    std::optional<engine::WebResponse> response;
};

}  // namespace

void WebRequest::HttpGet(std::string_view url, std::string_view data, Callback callback) {
    std::string address(url);
    if (!data.empty()) {
        address += '?';
        address += data;
    }
    startRoutine(Request(std::move(address), std::nullopt, std::move(callback)));
}

void WebRequest::HttpPost(std::string_view url, const std::map<std::string, std::string>& data,
                          Callback callback) {
    engine::FormFields fields(data.begin(), data.end());
    startRoutine(Request(std::string(url), std::move(fields), std::move(callback)));
}

engine::Routine WebRequest::Request(std::string address, std::optional<engine::FormFields> form,
                                    Callback callback) {
    Pending pending;
    auto done = [state = &pending](std::optional<engine::WebResponse> response) {
        state->response = std::move(response);
        state->finished = true;
    };
    auto& web = runtime().system<engine::WebService>();
    if (form) {
        web.postForm(std::move(address), *form, pending, std::move(done));
    } else {
        web.get(std::move(address), pending, std::move(done));
    }
    while (!pending.finished) {
        co_await engine::waitNextFrame();
    }
    if (callback) {
        callback(pending.response);
    }
}

}  // namespace torvin::utils
