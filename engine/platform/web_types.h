// What the web calls hand over: the answer, the bounds a transfer keeps, and the verdict of
// the standard check of a server's certificate.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The largest answer a web call takes (a local file read through one too); a longer one fails.
inline constexpr std::uint64_t kMaxAnswerBytes = 16u * 1024u * 1024u;

// An answer of a web server, whatever its status, or the content of a local file.
struct WebResponse {
    long status = 0;   // the HTTP status of the last answer (after redirects); 0 for a file
    std::string body;  // the body's bytes as they came

    // The body as UTF-8 text: a leading byte-order mark dropped, every byte that is not part
    // of well-formed UTF-8 replaced by U+FFFD.
    std::string text() const;
};

// Form fields of a POST, sent in this order.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// The body of a form POST: "name=value&name=value", each part encoded as HTML forms do
// (letters, digits and *-._ as they stand, a space as '+', every other byte as %XX).
std::string encodeForm(const FormFields& fields);

// The bounds every transfer keeps.
struct WebLimits {
    // To resolve the name and connect (each attempt; a refused port fails at once).
    std::chrono::milliseconds connectTimeout{10'000};
    // For the whole transfer, redirects included.
    std::chrono::milliseconds totalTimeout{30'000};
    std::uint64_t maxAnswerBytes = kMaxAnswerBytes;
    // Redirects followed before the transfer fails (0: none followed, the 3xx is the answer).
    long maxRedirects = 5;
};

// What the standard validation found in the certificate an https server presented.
struct CertificateVerdict {
    std::string host;         // the name (or address) the certificate was checked against
    std::string subject;      // the subject of the server's own certificate
    bool chainValid = false;  // it leads to a trusted root, every link valid and in date
    bool hostValid = false;   // it was issued for `host`
    std::string chainError;   // why the chain failed ("" when it is valid)

    bool passed() const { return chainValid && hostValid; }
};

}  // namespace engine
