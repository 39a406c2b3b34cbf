// A self-signed certificate made at test time, for https servers on the loopback interface:
// its own root, so a client that is given its PEM file trusts it and any other does not.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

class TestCertificate {
public:
    // `alternativeNames` as OpenSSL writes them: "IP:127.0.0.1", "DNS:localhost", ...
    TestCertificate(const std::string& alternativeNames, const std::filesystem::path& pemFile)
        : pemFile_(pemFile) {
        key_ = EVP_EC_gen("P-256");
        certificate_ = X509_new();
        if (!key_ || !certificate_) {
            throw std::runtime_error("OpenSSL made no key or certificate");
        }
        X509_set_version(certificate_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), 24 * 3600);
        X509_set_pubkey(certificate_, key_);
        X509_NAME* name = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("stravo test"), -1, -1,
                                   0);
        X509_set_issuer_name(certificate_, name);
        addExtension(NID_basic_constraints, "critical,CA:TRUE");
        addExtension(NID_key_usage, "critical,digitalSignature,keyCertSign");
        addExtension(NID_subject_alt_name, alternativeNames);
        X509_sign(certificate_, key_, EVP_sha256());
        if (FILE* out = std::fopen(pemFile_.c_str(), "w")) {
            PEM_write_X509(out, certificate_);
            std::fclose(out);
        }
    }
    ~TestCertificate() {
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    X509* certificate() const { return certificate_; }
    EVP_PKEY* key() const { return key_; }
    // The certificate as PEM: the root a client trusts to accept it.
    const std::filesystem::path& pemFile() const { return pemFile_; }

private:
    void addExtension(int nid, const std::string& value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (!extension) {
            throw std::runtime_error("OpenSSL refused the extension " + value);
        }
        X509_add_ext(certificate_, extension, -1);
        X509_EXTENSION_free(extension);
    }

    std::filesystem::path pemFile_;
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
};

}  // namespace testing_support
