// One libcurl transfer, set up the same way for every web call of the engine (the service's
// asynchronous GET and POST, and the blocking POST).
//
// Every transfer:
// - speaks http and https only, on redirects too (a server cannot send it to file:// or
//   elsewhere), follows at most the given number of redirects, and never goes through a
//   proxy for the loopback addresses;
// - keeps a connect time-out and a total time-out, and takes at most `maxAnswerBytes` of
//   answer: a longer answer (announced or not) fails the transfer;
// - checks https servers: libcurl's verification of the chain and of the host name stays on,
//   and when `acceptCertificate` is given it is asked too, once per handshake, with the
//   verdict of OpenSSL's standard validation; it can refuse a certificate, never accept one
//   that the standard validation refused.
// An HTTP error status is an answer like any other; telling it apart is the caller's choice.
#pragma once

#include "engine/log/result.h"
#include "engine/platform/web_types.h"

#include <curl/curl.h>
#include <openssl/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// libcurl's process-wide set-up, done once before the first handle of the process.
void prepareLibcurl();

struct TransferSettings {
    std::string address;
    std::optional<std::string> postBody;  // a POST of this form-encoded body; a GET when none
    std::vector<std::string> headers;     // extra request headers, "Name: value"
    WebLimits limits;
    bool http10 = false;  // speak HTTP/1.0 instead of the newest version both sides know
    std::function<bool(const CertificateVerdict&)> acceptCertificate;
    // A PEM file of the roots to trust instead of the system's (empty: the system's).
    std::filesystem::path certificateAuthorities;
};

class CurlTransfer {
public:
    // A transfer ready to run (curl_easy_perform or a multi handle); it has not begun.
    static Result<std::unique_ptr<CurlTransfer>> open(TransferSettings settings);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return easy_; }
    const std::string& address() const { return settings_.address; }
    // What the transfer came to, once libcurl reported `code` for it.
    Result<WebResponse> outcome(CURLcode code);

private:
    explicit CurlTransfer(TransferSettings settings);
    Status configure();
    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self);
    static CURLcode prepareTls(CURL* easy, void* sslContext, void* self);
    static int verifyCertificate(X509_STORE_CTX* store, void* self);

    TransferSettings settings_;
    std::string host_;  // of the address, for the certificate check
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string body_;
    bool oversized_ = false;
    std::optional<CertificateVerdict> refused_;
    char error_[CURL_ERROR_SIZE] = {};
};

}  // namespace engine
