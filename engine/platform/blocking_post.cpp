/*
 * Runs one CurlTransfer to its end on the calling thread. The single time-out serves as both the
 * connect and the total limit, so connecting uses up part of the same span.
 */
#include "engine/platform/blocking_post.h"

#include "engine/platform/curl_transfer.h"

#include <fmt/format.h>

namespace engine {

Result<WebResponse> postBlocking(const BlockingPost& post) {
    WebLimits limits;
    limits.connectTimeout = post.timeout;
    limits.totalTimeout = post.timeout;
    limits.maxAnswerBytes = post.maxAnswerBytes;
    limits.maxRedirects = post.maxRedirects;
    // postBody is set even when the body is empty, so the request is a POST in that case too.
    auto transfer = CurlTransfer::open({.address = post.address,
                                        .postBody = post.body,
                                        .headers = post.headers,
                                        .limits = limits,
                                        .http10 = post.http10,
                                        .acceptCertificate = post.acceptCertificate,
                                        .certificateAuthorities = post.certificateAuthorities});
    if (!transfer) {
        return transfer.failure();
    }
    Result<WebResponse> answer = (*transfer)->outcome(curl_easy_perform((*transfer)->handle()));
    // outcome passes HTTP error statuses on as answers, so they are turned into failures here; 399
    // still passes, 400 does not.
    if (answer && answer->status >= 400) {
        return fail(fmt::format("the server answered with the status {}", answer->status));
    }
    return answer;
}

}  // namespace engine
