/*
 * Configures a libcurl handle, gathers its answer and translates its end into a result. open
 * builds the object and configure registers it with libcurl, whose callbacks receive and
 * prepareTls get it back as their self pointer. While the transfer runs, those callbacks fill
 * body_, oversized_ and refused_; outcome reads them afterwards. The object must therefore stay at
 * one address and outlive the run.
 */
#include "engine/platform/curl_transfer.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fmt/format.h>

#include <mutex>

namespace engine {
namespace {

constexpr const char* kUserAgent = "stravo/0.1";

// The host of an address as the certificate names it ("::1", not "[::1]"); "" when none.
std::string hostOf(const std::string& address) {
    CURLU* url = curl_url();
    std::string host;
    char* part = nullptr;
    // curl_url_get allocates the part, so it is copied into host and released with curl_free. Any
    // failure leaves host empty, which certificateNames treats as no match.
    if (url && curl_url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(url);
    // "[::1]" has 5 characters, so substr(1, 3) leaves "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return host;
}

bool certificateNames(X509* certificate, const std::string& host) {
    if (!certificate || host.empty()) {
        return false;
    }
    // X509_check_ip_asc returns 1 only for a matching IP address; a DNS name does not parse as one
    // and goes on to the host name check. Comparing with 1 also keeps negative error results from
    // counting as a match.
    if (X509_check_ip_asc(certificate, host.c_str(), 0) == 1) {
        return true;
    }
    return X509_check_host(certificate, host.data(), host.size(), 0, nullptr) == 1;
}

std::string subjectOf(X509* certificate) {
    if (!certificate) {
        return {};
    }
    char buffer[512] = {};
    // Writes at most the buffer's size, terminator included, so a longer subject is cut short.
    X509_NAME_oneline(X509_get_subject_name(certificate), buffer, sizeof buffer);
    return buffer;
}

// curl_easy_setopt is variadic and converts nothing: T must be exactly the type the option
// expects. That is why callers write 1L and cast to long or curl_off_t.
template <class T>
Status setOption(CURL* easy, CURLoption option, T value) {
    if (const CURLcode code = curl_easy_setopt(easy, option, value); code != CURLE_OK) {
        return fail(
            fmt::format("libcurl refused a transfer setting: {}", curl_easy_strerror(code)));
    }
    return {};
}

}  // namespace

// It never needs undoing: the process ends with it.
void prepareLibcurl() {
    static std::once_flag once;
    // Threads that open their first transfers at the same moment wait here until the set-up has
    // finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// host_ is computed from settings_.address, not from the moved-from parameter; this relies on
// settings_ being declared before host_.
CurlTransfer::CurlTransfer(TransferSettings settings)
    : settings_(std::move(settings)), host_(hostOf(settings_.address)) {}

CurlTransfer::~CurlTransfer() {
    // The handle goes first because libcurl keeps a pointer to the header list without copying it.
    if (easy_) {
        curl_easy_cleanup(easy_);
    }
    curl_slist_free_all(headers_);
}

Result<std::unique_ptr<CurlTransfer>> CurlTransfer::open(TransferSettings settings) {
    prepareLibcurl();
    // Owned from the start, so the early returns below release the handle and whatever headers
    // configure had added.
    std::unique_ptr<CurlTransfer> transfer(new CurlTransfer(std::move(settings)));
    transfer->easy_ = curl_easy_init();
    if (!transfer->easy_) {
        return fail("libcurl could not make a transfer");
    }
    if (Status configured = transfer->configure(); !configured) {
        return configured.failure();
    }
    return transfer;
}

Status CurlTransfer::configure() {
    const WebLimits& limits = settings_.limits;
    for (const std::string& header : settings_.headers) {
        headers_ = curl_slist_append(headers_, header.c_str());
    }
    if (settings_.postBody) {
        // No "100 Continue" round trip before the body.
        headers_ = curl_slist_append(headers_, "Expect:");
    }
    const auto milliseconds = [](std::chrono::milliseconds span) {
        // libcurl reads a time-out of 0 as its default or as no limit, so zero and negative spans
        // become 1 ms.
        return static_cast<long>(std::max<std::chrono::milliseconds::rep>(span.count(), 1));
    };
    // All of these are applied before any result is looked at; the loop then returns the first
    // refusal in this order. A redirect limit of 0 or less switches following off, and a redirect
    // then comes back as the answer itself.
    const std::initializer_list<Status> settings = {
        setOption(easy_, CURLOPT_URL, settings_.address.c_str()),
        setOption(easy_, CURLOPT_PROTOCOLS_STR, "http,https"),
        setOption(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
        setOption(easy_, CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 ? 1L : 0L),
        setOption(easy_, CURLOPT_MAXREDIRS, limits.maxRedirects),
        setOption(easy_, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits.connectTimeout)),
        setOption(easy_, CURLOPT_TIMEOUT_MS, milliseconds(limits.totalTimeout)),
        setOption(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxAnswerBytes)),
        setOption(easy_, CURLOPT_NOSIGNAL, 1L),
        setOption(easy_, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1"),
        setOption(easy_, CURLOPT_SSL_VERIFYPEER, 1L),
        setOption(easy_, CURLOPT_SSL_VERIFYHOST, 2L),
        setOption(easy_, CURLOPT_USERAGENT, kUserAgent),
        setOption(easy_, CURLOPT_HTTPHEADER, headers_),
        setOption(easy_, CURLOPT_HTTP_VERSION,
                  settings_.http10 ? static_cast<long>(CURL_HTTP_VERSION_1_0)
                                   : static_cast<long>(CURL_HTTP_VERSION_NONE)),
        setOption(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::receive),
        setOption(easy_, CURLOPT_WRITEDATA, this),
        setOption(easy_, CURLOPT_ERRORBUFFER, error_),
        setOption(easy_, CURLOPT_PRIVATE, this),
    };
    for (const Status& each : settings) {
        if (!each) {
            return each;
        }
    }
    // Setting the body is what makes the request a POST; without this block it stays a GET.
    if (settings_.postBody) {
        // The size first: the body is copied as bytes, not read as a C string.
        if (Status s = setOption(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(settings_.postBody->size()));
            !s) {
            return s;
        }
        if (Status s = setOption(easy_, CURLOPT_COPYPOSTFIELDS, settings_.postBody->c_str()); !s) {
            return s;
        }
    }
    if (!settings_.certificateAuthorities.empty()) {
        if (Status s = setOption(easy_, CURLOPT_CAINFO, settings_.certificateAuthorities.c_str());
            !s) {
            return s;
        }
    }
    if (settings_.acceptCertificate) {
        if (Status s = setOption(easy_, CURLOPT_SSL_CTX_FUNCTION, &CurlTransfer::prepareTls); !s) {
            return s;
        }
        if (Status s = setOption(easy_, CURLOPT_SSL_CTX_DATA, this); !s) {
            return s;
        }
    }
    return {};
}

std::size_t CurlTransfer::receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t bytes = size * count;
    // Catches answers whose length was not announced, which CURLOPT_MAXFILESIZE_LARGE cannot stop
    // beforehand. With a limit of 10 and 8 bytes held, 2 more fit, while 4 more make 12 and end
    // the transfer with nothing of that piece kept.
    if (transfer.body_.size() + bytes > transfer.settings_.limits.maxAnswerBytes) {
        transfer.oversized_ = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.body_.append(data, bytes);
    return bytes;
}

// libcurl calls this with its TLS context before the handshake. The callback set here replaces
// OpenSSL's own chain validation, so verifyCertificate has to run that validation itself.
CURLcode CurlTransfer::prepareTls(CURL* /*easy*/, void* sslContext, void* self) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext),
                                     &CurlTransfer::verifyCertificate, self);
    return CURLE_OK;
}

// Runs OpenSSL's standard validation of the chain, checks the host name against the
// server's certificate, and lets the transfer's check decide on that verdict.
int CurlTransfer::verifyCertificate(X509_STORE_CTX* store, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    CertificateVerdict verdict;
    verdict.chainValid = X509_verify_cert(store) == 1;
    if (!verdict.chainValid) {
        verdict.chainError = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
    }
    X509* server = X509_STORE_CTX_get0_cert(store);
    // The name the connection asked for (it follows redirects); an address has none.
    const auto* ssl = static_cast<const SSL*>(
        X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const char* asked = ssl ? SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name) : nullptr;
    verdict.host = asked ? std::string(asked) : transfer.host_;
    verdict.hostValid = certificateNames(server, verdict.host);
    verdict.subject = subjectOf(server);
    // Acceptance still returns the standard chain result, so a bad chain fails regardless. A host
    // mismatch accepted here is still subject to libcurl's own host check.
    if (transfer.settings_.acceptCertificate(verdict)) {
        return verdict.chainValid ? 1 : 0;
    }
    // After a valid chain the store holds no error, so one is set to give the failed handshake a
    // reason. An invalid chain keeps the error it already has.
    if (verdict.chainValid) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    }
    transfer.refused_ = std::move(verdict);
    return 0;
}

Result<WebResponse> CurlTransfer::outcome(CURLcode code) {
    // The recorded causes come before the general code, since libcurl reports them only as a write
    // error or a failed TLS connection.
    if (oversized_ || code == CURLE_FILESIZE_EXCEEDED) {
        return fail(
            fmt::format("the answer is longer than {} bytes", settings_.limits.maxAnswerBytes));
    }
    if (refused_) {
        return fail(fmt::format(
            "the certificate of \"{}\" ({}) was refused: {}; {}", refused_->host, refused_->subject,
            refused_->chainValid ? "its chain is valid"
                                 : "its chain is not valid (" + refused_->chainError + ")",
            refused_->hostValid ? "it names the host" : "it does not name the host"));
    }
    if (code != CURLE_OK) {
        // libcurl may leave the error buffer empty; the general text for the code then stands in.
        const std::string detail = error_[0] ? std::string(error_) : curl_easy_strerror(code);
        return fail(detail);
    }
    WebResponse response;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &response.status);
    // The body is moved out, so a second call would return an empty one.
    response.body = std::move(body_);
    return response;
}

}  // namespace engine
