// A form POST that waits for its answer: for the rare caller that cannot go on without it.
// It blocks the calling thread (the frame too, on the main thread) for at most the time-out.
//
// The transfer is set up as every web transfer of the engine (curl_transfer.h: http and https
// only, bounded answer, certificate and host checks on). An answer whose status is 400 or
// more is a failure that names the status, as is every network failure.
#pragma once

#include "engine/log/result.h"
#include "engine/platform/web_types.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct BlockingPost {
    std::string address;
    std::string body;                  // sent as it stands
    std::vector<std::string> headers;  // "Name: value"; a User-Agent here replaces the default
    // For the whole exchange, connecting included.
    std::chrono::milliseconds timeout{5000};
    long maxRedirects = 5;
    bool http10 = false;
    // Asked once per https handshake with the standard validation's verdict (curl_transfer.h).
    std::function<bool(const CertificateVerdict&)> acceptCertificate;
    std::filesystem::path certificateAuthorities;  // empty: the system's roots
    std::uint64_t maxAnswerBytes = kMaxAnswerBytes;
};

// Sends the POST and waits for the whole answer.
Result<WebResponse> postBlocking(const BlockingPost& post);

}  // namespace engine
