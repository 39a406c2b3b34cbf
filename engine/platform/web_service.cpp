// The order of a poll: transfers of owners that have gone are dropped; libcurl advances the
// network transfers and reports those that finished; local files asked in an earlier frame
// are read; then the completions that are due run, each after its transfer has left every
// list, so a completion may start, cancel or wait for other transfers freely.
#include "engine/platform/web_service.h"

#include "engine/log/log.h"
#include "engine/platform/curl_transfer.h"
#include "engine/platform/local_address.h"

#include <curl/curl.h>

#include <algorithm>

namespace engine {

struct WebService::Transfer {
    // Ids come from nextId_, which starts at 1, so 0 marks a transfer that has not been given one.
    TransferId id = 0;
    std::string method;  // "GET" or "POST", for the log
    std::string address;
    // Sharing the anchor keeps its `alive` flag readable after the owner itself has gone.
    std::shared_ptr<Anchor> owner;
    WebCompletion done;
    // The transfer is due once this is below the current frame count: asked in frame 7, it can
    // complete from frame 8 on.
    std::uint64_t askedInFrame = 0;
    std::unique_ptr<CurlTransfer> curl;  // none for a local file
    // Empty until finish() fills it; everything in finished_ and delivering_ therefore has a value
    // to dereference.
    std::optional<Result<WebResponse>> outcome;
    // Used for entries of delivering_, which must keep their places while deliver() walks them;
    // the other two lists erase a cancelled transfer instead.
    bool cancelled = false;
};

namespace {

CURLM* multiOf(void* multi) {
    return static_cast<CURLM*>(multi);
}

// The file a local address names, as an answer of status 0.
Result<WebResponse> readLocalAddress(std::string_view address,
                                     std::span<const std::filesystem::path> folders,
                                     std::uint64_t maxBytes) {
    const Result<std::filesystem::path> path = localPathOf(address);
    if (!path) {
        return path.failure();
    }
    Result<std::string> bytes = readLocalFile(*path, folders, maxBytes);
    if (!bytes) {
        return bytes.failure();
    }
    return WebResponse{0, std::move(*bytes)};
}

}  // namespace

// Without a transfer set the service stays usable: local files are still read, and start() turns
// each network request into a failure that completes in a later frame.
WebService::WebService(Runtime& runtime) : runtime_(runtime) {
    prepareLibcurl();
    multi_ = curl_multi_init();
    if (!multi_) {
        log::error(
            "the web service cannot start: libcurl made no transfer set; every request "
            "will complete with none");
    }
}

// Every easy handle has to leave the set before the set is cleaned up, so the teardown runs first.
// Running it a second time does no harm, since the lists are then empty.
WebService::~WebService() {
    onTeardown();
    if (multi_) {
        curl_multi_cleanup(multiOf(multi_));
    }
}

void WebService::onTeardown() {
    for (const auto& transfer : transfers_) {
        detach(*transfer);
    }
    transfers_.clear();
    finished_.clear();
    // A completion may bring about this teardown while deliver() is walking the list, so its
    // entries are flagged and not destroyed; the loop then skips the rest.
    for (const auto& transfer : delivering_) {
        transfer->cancelled = true;
    }
}

TransferId WebService::get(std::string address, const Trackable& owner, WebCompletion done) {
    return start(std::move(address), std::nullopt, owner, std::move(done));
}

TransferId WebService::postForm(std::string address, const FormFields& fields,
                                const Trackable& owner, WebCompletion done) {
    // Even without fields the body is an empty string and not nullopt, so the request still counts
    // as a POST.
    return start(std::move(address), encodeForm(fields), owner, std::move(done));
}

// Every path returns a valid id. A request that fails here goes through finish() like any other,
// so the caller learns of it from its completion in a later frame and not from this call.
TransferId WebService::start(std::string address, std::optional<std::string> postBody,
                             const Trackable& owner, WebCompletion done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = nextId_++;
    transfer->method = postBody ? "POST" : "GET";
    // Copied, because the address itself is moved into the libcurl transfer below while the log
    // still needs it.
    transfer->address = address;
    transfer->owner = owner.anchor();
    transfer->done = std::move(done);
    transfer->askedInFrame = runtime_.clock().frameCount();
    const TransferId id = transfer->id;

    // Local addresses are settled before the check of multi_, as reading them takes no libcurl.
    if (isLocalAddress(address)) {
        if (postBody) {
            finish(std::move(transfer), fail("a local file cannot take a POST"));
        } else {
            transfers_.push_back(std::move(transfer));  // read at the next frame's poll
        }
        return id;
    }
    if (!multi_) {
        finish(std::move(transfer), fail("the web service did not start"));
        return id;
    }
    auto curl = CurlTransfer::open(
        {.address = std::move(address), .postBody = std::move(postBody), .limits = limits_});
    if (!curl) {
        finish(std::move(transfer), curl.failure());
        return id;
    }
    // The handle joins the set before the transfer takes hold of it, so a transfer with `curl` set
    // is one that detach() must remove from the set.
    if (const CURLMcode code = curl_multi_add_handle(multiOf(multi_), (*curl)->handle());
        code != CURLM_OK) {
        finish(std::move(transfer), fail(curl_multi_strerror(code)));
        return id;
    }
    transfer->curl = std::move(*curl);
    transfers_.push_back(std::move(transfer));
    return id;
}

// Looks through the lists in the order a transfer passes through them; an id is in one of them at
// most.
void WebService::cancel(TransferId id) {
    const auto matches = [id](const std::unique_ptr<Transfer>& t) { return t->id == id; };
    if (auto it = std::find_if(transfers_.begin(), transfers_.end(), matches);
        it != transfers_.end()) {
        detach(**it);
        transfers_.erase(it);
        return;
    }
    // No detach is needed here: a transfer reaches finished_ without a curl handle.
    if (auto it = std::find_if(finished_.begin(), finished_.end(), matches);
        it != finished_.end()) {
        finished_.erase(it);
        return;
    }
    // A completion of this poll may cancel another one of the same poll.
    if (auto it = std::find_if(delivering_.begin(), delivering_.end(), matches);
        it != delivering_.end()) {
        (*it)->cancelled = true;
    }
}

bool WebService::isUnderWay(TransferId id) const {
    const auto matches = [id](const std::unique_ptr<Transfer>& t) {
        return t->id == id && !t->cancelled;
    };
    return std::any_of(transfers_.begin(), transfers_.end(), matches) ||
           std::any_of(finished_.begin(), finished_.end(), matches) ||
           std::any_of(delivering_.begin(), delivering_.end(), matches);
}

// Cancelled transfers are erased from the first two lists, so their sizes count as they are; in
// delivering_ they are only flagged. With 2 in transfers_, 1 in finished_ and 3 delivering of
// which 1 is flagged, the count is 5.
std::size_t WebService::underWayCount() const {
    const auto live = [](const std::unique_ptr<Transfer>& t) { return !t->cancelled; };
    return transfers_.size() + finished_.size() +
           static_cast<std::size_t>(std::count_if(delivering_.begin(), delivering_.end(), live));
}

void WebService::poll() {
    if (polling_) {
        return;  // a completion that polls again waits for the next frame
    }
    // The order matters: owners that have gone are dropped before any work is spent on them, and
    // both kinds of answer are gathered before deliver(), so an answer that arrives in this poll
    // completes in it.
    polling_ = true;
    dropOrphans();
    collectFinishedNetwork();
    readDueLocalFiles();
    deliver();
    polling_ = false;
}

void WebService::waitForActivity(std::chrono::milliseconds timeout) {
    const bool network = std::any_of(transfers_.begin(), transfers_.end(),
                                     [](const auto& t) { return t->curl != nullptr; });
    const bool localDue = std::any_of(transfers_.begin(), transfers_.end(),
                                      [](const auto& t) { return t->curl == nullptr; });
    // Sleeping would only delay what the next poll can do by itself: a finished transfer or a
    // local file needs no news from the network.
    if (!finished_.empty() || localDue || !network || !multi_) {
        return;
    }
    curl_multi_poll(multiOf(multi_), nullptr, 0, static_cast<int>(timeout.count()), nullptr);
}

void WebService::dropOrphans() {
    const auto orphan = [](const std::unique_ptr<Transfer>& t) { return !t->owner->alive; };
    for (const auto& transfer : transfers_) {
        if (orphan(transfer)) {
            detach(*transfer);
        }
    }
    // Handles were detached in the loop above, because erasing destroys the transfers. delivering_
    // needs no pass: it is empty whenever a poll begins.
    std::erase_if(transfers_, orphan);
    std::erase_if(finished_, orphan);
}

void WebService::collectFinishedNetwork() {
    if (!multi_ || transfers_.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(multiOf(multi_), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        const auto it =
            std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& transfer) {
                return transfer->curl && transfer->curl->handle() == message->easy_handle;
            });
        if (it == transfers_.end()) {
            continue;
        }
        // Copied out now, since libcurl's message does not stay valid once its handle is removed
        // from the set.
        const CURLcode code = message->data.result;
        std::unique_ptr<Transfer> transfer = std::move(*it);
        transfers_.erase(it);
        // Must come before detach(), which destroys the curl transfer that holds the answer.
        Result<WebResponse> outcome = transfer->curl->outcome(code);
        detach(*transfer);
        finish(std::move(transfer), std::move(outcome));
    }
}

void WebService::readDueLocalFiles() {
    const std::uint64_t frame = runtime_.clock().frameCount();
    const std::filesystem::path folders[] = {runtime_.options().contentDirectory,
                                             runtime_.options().dataDirectory};
    // The index stays put after an erase, because the next transfer has moved into that place.
    for (std::size_t i = 0; i < transfers_.size();) {
        Transfer& transfer = *transfers_[i];
        if (transfer.curl || transfer.askedInFrame >= frame) {
            ++i;
            continue;
        }
        std::unique_ptr<Transfer> due = std::move(transfers_[i]);
        transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
        Result<WebResponse> outcome =
            readLocalAddress(due->address, folders, limits_.maxAnswerBytes);
        finish(std::move(due), std::move(outcome));
    }
}

// Records the outcome and queues the transfer without running its completion, which is what lets
// start() call it directly.
void WebService::finish(std::unique_ptr<Transfer> transfer, Result<WebResponse> outcome) {
    if (!outcome) {
        log::error("{} {} failed: {}", transfer->method, transfer->address, outcome.reason());
    }
    transfer->outcome = std::move(outcome);
    finished_.push_back(std::move(transfer));
}

// Works in two steps: due transfers first move to delivering_, in the order they finished, and
// then their completions run. A request made by a completion lands in transfers_ or finished_, so
// neither loop meets it.
void WebService::deliver() {
    const std::uint64_t frame = runtime_.clock().frameCount();
    for (std::size_t i = 0; i < finished_.size();) {
        if (finished_[i]->askedInFrame < frame) {
            delivering_.push_back(std::move(finished_[i]));
            finished_.erase(finished_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // By index: a completion may cancel a later one of this list (never add to it).
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        Transfer& transfer = *delivering_[i];
        // Checked again for each entry, since an earlier completion of this poll may have
        // cancelled this transfer or destroyed its owner.
        if (transfer.cancelled || !transfer.owner->alive) {
            continue;
        }
        // Set before the call, so isUnderWay() is already false for this id inside its own
        // completion, and cancelling it there changes nothing.
        transfer.cancelled = true;  // it has had its completion
        if (transfer.done) {
            Result<WebResponse>& outcome = *transfer.outcome;
            transfer.done(outcome ? std::optional<WebResponse>(std::move(*outcome)) : std::nullopt);
        }
    }
    // The transfers live until here, which keeps each `done` and its captures in existence while
    // it runs.
    delivering_.clear();
}

// The handle leaves the set before it is destroyed, as libcurl requires. Transfers without a curl
// handle pass through unchanged.
void WebService::detach(Transfer& transfer) {
    if (transfer.curl && multi_) {
        curl_multi_remove_handle(multiOf(multi_), transfer.curl->handle());
    }
    transfer.curl.reset();
}

}  // namespace engine
