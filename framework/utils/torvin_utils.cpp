/*
 * Bridges framework code to the host's native activity and sends blocking form posts. Native calls
 * and queries both fetch the activity through GetNativeActivity, and a query left unanswered falls
 * back to a default chosen by method name. HttpPost reduces the body to ASCII, adds the https
 * settings when the address calls for them, and turns a failed transfer into an empty optional.
 */
#include "framework/utils/torvin_utils.h"

#include "engine/log/log.h"
#include "engine/platform/blocking_post.h"

#include <algorithm>
#include <cctype>

namespace {

bool isHttps(std::string_view url) {
    constexpr std::string_view kScheme = "https";
    // The length test comes first, since std::equal would otherwise read past the end of a shorter
    // address.
    return url.size() >= kScheme.size() &&
           std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values, so the byte is made unsigned
               // first.
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

engine::NativeActivity* TorvinUtils::GetNativeActivity(engine::Runtime& runtime) {
    return runtime.system<engine::NativeBridge>().activity();
}

void TorvinUtils::CallNativeActivity(engine::Runtime& runtime, std::string_view method,
                                     const engine::NativeArguments& arguments) {
    if (engine::NativeActivity* activity = GetNativeActivity(runtime)) {
        activity->call(method, arguments);
    }
}

bool TorvinUtils::AskNativeActivity(engine::Runtime& runtime, std::string_view method,
                                    const engine::NativeArguments& arguments) {
    engine::NativeActivity* activity = GetNativeActivity(runtime);
    // The optional keeps a real "false" apart from no answer: if the host says false to
    // "isNoAdsEnabled" the result is false, but without an activity it is true.
    const std::optional<bool> answer =
        activity ? activity->query(method, arguments) : std::optional<bool>();
    return answer.value_or(NativeQueryDefault(method));
}

bool TorvinUtils::NativeQueryDefault(std::string_view method) {
    return method == "isNoAdsEnabled";
}

std::optional<std::string> TorvinUtils::HttpPost(std::string_view url, std::string_view data) {
    engine::BlockingPost post;
    post.address = std::string(url);
    post.body = ToAscii(data);
    post.headers = {"User-Agent: " + std::string(kPostUserAgent), "Accept: */*",
                    "Content-Type: application/x-www-form-urlencoded"};
    post.timeout = std::chrono::milliseconds(kPostTimeoutMilliseconds);
    if (isHttps(url)) {
        post.http10 = true;
        post.acceptCertificate = &TorvinUtils::CheckValidationResult;
    }
    engine::Result<engine::WebResponse> answer = engine::postBlocking(post);
    if (!answer) {
        engine::log::error("HttpPost {} failed: {}", url, answer.reason());
        return std::nullopt;
    }
    return answer->text();
}

bool TorvinUtils::CheckValidationResult(const engine::CertificateVerdict& verdict) {
    return verdict.passed();
}

std::string TorvinUtils::ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        ++i;
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            continue;
        }
        // One mark stands for the whole character, so it is written before the rest of the
        // sequence is skipped.
        out += '?';
        // The continuation bytes of a sequence belong to the same character.
        const std::size_t length = byte >= 0xF5   ? 1
                                   : byte >= 0xF0 ? 4
                                   : byte >= 0xE0 ? 3
                                   : byte >= 0xC2 ? 2
                                                  : 1;
        // Skipping stops early at the end of the text or at a byte that is no continuation, so a
        // cut sequence swallows nothing after it: E2 82 41 gives "?A".
        for (std::size_t k = 1;
             k < length && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
             ++k) {
            ++i;
        }
    }
    return out;
}
