// Small helpers of the framework that stand outside its namespaces: the host application's
// native activity, a form POST that waits for its answer, and the certificate check that it
// applies to https servers.
#pragma once

#include "engine/platform/native_activity.h"
#include "engine/platform/web_types.h"

#include <optional>
#include <string>
#include <string_view>

class TorvinUtils {
public:
    TorvinUtils() = delete;

    // The host's activity, taken anew for every call; none when the run has none.
    static engine::NativeActivity* GetNativeActivity(engine::Runtime& runtime);
    // Calls `method` on the activity; skipped without one.
    static void CallNativeActivity(engine::Runtime& runtime, std::string_view method,
                                   const engine::NativeArguments& arguments = {});
    // Asks the activity `method`: its answer, or NativeQueryDefault(method) when there is no
    // activity or it has no such method.
    static bool AskNativeActivity(engine::Runtime& runtime, std::string_view method,
                                  const engine::NativeArguments& arguments = {});
    // What a query answers when the host cannot: true for "isNoAdsEnabled" (a game without its
    // host shows no ads), false for every other ("isBannerAdShown", "isInterstitialAdReady",
    // "isRewardedVideoAdReady", "isPackageInstalled").
    static bool NativeQueryDefault(std::string_view method);

    static constexpr int kPostTimeoutMilliseconds = 5000;
    static constexpr std::string_view kPostUserAgent =
        "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.2; .NET CLR 1.1.4322; .NET CLR "
        "2.0.50727)";

    // POSTs `data` (an encoded form body; characters outside ASCII are sent as '?') to `url`
    // and waits, at most 5 seconds, for the answer; follows redirects. An "https" address
    // (in any case) speaks HTTP/1.0 and has its certificate checked by CheckValidationResult.
    // The answer's body as UTF-8 text, or none, with an error line, on any failure: no
    // connection, time-out, a refused certificate, or a status of 400 or more.
    static std::optional<std::string> HttpPost(std::string_view url, std::string_view data);

    // The check of an https server's certificate: accepted only when the standard validation
    // of its chain and of its host name found no fault.
    static bool CheckValidationResult(const engine::CertificateVerdict& verdict);

    // `text` with every character outside ASCII (a UTF-8 sequence, or a byte that belongs to
    // none) replaced by one '?'.
    static std::string ToAscii(std::string_view text);
};
