// The web service: asynchronous GETs and form POSTs whose transfers advance inside the frame
// loop without ever blocking it (`runtime.system<WebService>()`).
//
// Guarantees:
// - A call starts a transfer and returns at once; the transfer advances at each frame's
//   poll (libcurl's multi interface, no thread of ours), any number of them at once, finishing
//   in whatever order their servers answer.
// - Each transfer completes exactly once, on the main thread, in a poll of a later frame than
//   the one that asked, never inside the call that started it. Completions due in one poll
//   run in the order the transfers finished.
// - A transfer that failed at the network level (refused, unresolvable, timed out, broken
//   off, a certificate refused, an answer past the size bound) completes with none and leaves
//   one error line naming the address and the fault. An HTTP error status completes with the
//   response and whatever body came with it.
// - A completion belongs to an owner (a component, any Trackable): when the owner goes, its
//   transfers are cancelled at the next poll and their completions never run. `cancel` does
//   the same at once; so does the runtime's teardown for every transfer still under way.
// - A plain path or a file: address reads a local file instead (local_address.h: only a
//   regular file inside the packaged data folder or the data folder, within the size bound);
//   it completes like a transfer, in a later frame, with status 0, or with none and an error
//   line saying why it was refused.
// - The bounds of web_types.h (time-outs, answer size, redirects) apply to every transfer; a
//   change of them applies to the transfers started after it.
#pragma once

#include "engine/log/result.h"
#include "engine/platform/web_types.h"
#include "engine/scene/handle.h"
#include "engine/scene/runtime.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class CurlTransfer;

using WebCompletion = std::function<void(std::optional<WebResponse>)>;
using TransferId = std::uint64_t;

class WebService : public System {
public:
    explicit WebService(Runtime& runtime);
    ~WebService() override;

    // A GET of `address`; `done` runs with the answer or none, unless `owner` goes first.
    TransferId get(std::string address, const Trackable& owner, WebCompletion done);
    // A POST of `fields` as a form (application/x-www-form-urlencoded), in their order.
    TransferId postForm(std::string address, const FormFields& fields, const Trackable& owner,
                        WebCompletion done);
    // Cancels a transfer: its completion never runs. Unknown or finished ids are ignored.
    void cancel(TransferId id);
    // True from the call until the completion has run (or the transfer was cancelled).
    bool isUnderWay(TransferId id) const;
    std::size_t underWayCount() const;

    const WebLimits& limits() const { return limits_; }
    void setLimits(const WebLimits& limits) { limits_ = limits; }

    // Advances every transfer and runs the completions that are due; the frame does it.
    void poll();
    // Waits until a transfer under way has news from the network or `timeout` has passed,
    // without using any frame time: for a loop that has nothing to do but wait for answers
    // (tests, tools). Returns at once when a completion is already due or nothing is under way.
    void waitForActivity(std::chrono::milliseconds timeout);

    // The frame's poll runs with the systems' input work at the start of the frame, before the
    // physics steps, the frame callbacks and the routines, so a routine that waits for an
    // answer sees it in the frame it arrives.
    void onInput() override { poll(); }
    void onTeardown() override;

private:
    struct Transfer;

    TransferId start(std::string address, std::optional<std::string> postBody,
                     const Trackable& owner, WebCompletion done);
    void dropOrphans();
    void collectFinishedNetwork();
    void readDueLocalFiles();
    void finish(std::unique_ptr<Transfer> transfer, Result<WebResponse> outcome);
    void deliver();
    void detach(Transfer& transfer);

    Runtime& runtime_;
    WebLimits limits_;
    void* multi_ = nullptr;  // CURLM
    std::vector<std::unique_ptr<Transfer>> transfers_;
    // Finished transfers waiting for their completion (a later frame than their request),
    // and those whose completions the poll is running.
    std::vector<std::unique_ptr<Transfer>> finished_;
    std::vector<std::unique_ptr<Transfer>> delivering_;
    TransferId nextId_ = 1;
    bool polling_ = false;
};

}  // namespace engine
