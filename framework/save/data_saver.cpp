/*
 * Writes a GameSave to one file in the data directory and reads it back, as plain JSON or
 * encrypted under a key derived from a device identifier. JsonSaver holds the whole path: saving
 * builds the document, encodes it and replaces the file, while loading reads the file, decodes it,
 * drops a byte-order mark and parses. EncryptedJsonSaver changes only the encode and decode steps,
 * and its file is a 16-byte vector followed by AES-256-CBC blocks. Failures travel up as results
 * with a reason, to which Save and Load add the file name.
 */
#include "framework/save/data_saver.h"

#include "engine/platform/files.h"
#include "framework/save/game_save.h"
#include "framework/save/save_json.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace torvin::save {

namespace {

// The save is a few KiB; a file far larger is not a save.
constexpr engine::ReadLimit kSaveLimit{"a save file", 16 * engine::kMebibyte};

// The AES block size: it sets both the spare room for padding in runCipher and the length check in
// DecodeDocument.
constexpr std::size_t kBlockBytes = 16;
constexpr std::size_t kKeyBytes = 32;

// The salt of the key derivation. A file can only be read with the salt it was written with:
// changing this value makes every existing save unreadable.
constexpr std::array<unsigned char, 32> kKeySalt = {
    0x5a, 0x1f, 0xc3, 0x77, 0x08, 0xe2, 0x94, 0x3b, 0xd6, 0x61, 0x2e, 0xa9, 0x4c, 0xf0, 0x13, 0x85,
    0xbe, 0x37, 0x6d, 0x02, 0xc8, 0x59, 0xe4, 0x9a, 0x21, 0x7f, 0xb3, 0x46, 0x0d, 0xea, 0x68, 0x9c};

// The 32-byte key, wiped when it goes out of scope.
class Key {
public:
    Key() = default;
    // Copying is forbidden so that no second set of key bytes exists outside the one the
    // destructor wipes.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // A plain memset on an object about to die may be dropped by the optimizer; OPENSSL_cleanse is
    // not.
    ~Key() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
    unsigned char* data() { return bytes_.data(); }

private:
    std::array<unsigned char, kKeyBytes> bytes_{};
};

// The identifier as ASCII: every byte outside ASCII (each byte of a multi-byte character)
// becomes '?'.
std::string asciiPassword(std::string_view identifier) {
    std::string password;
    password.reserve(identifier.size());
    for (const char c : identifier) {
        password += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return password;
}

// Derives the key of `identifier` into `key`.
engine::Status deriveKey(std::string_view identifier, Key& key) {
    std::string password = asciiPassword(identifier);
    // The password, salt, iteration count and hash together fix the key. Changing one of them,
    // like changing the salt, leaves existing saves unreadable.
    const int derived = PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                                               kKeySalt.data(), static_cast<int>(kKeySalt.size()),
                                               EncryptedJsonSaver::kKeyIterations,
                                               static_cast<int>(kKeyBytes), key.data());
    // Wiped before the result is checked, so that the failing path clears the password too.
    OPENSSL_cleanse(password.data(), password.size());
    if (derived != 1) {
        return engine::fail("cannot derive the save key");
    }
    return {};
}

// Lets the unique_ptr free the context on every return of runCipher, the failing ones included.
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// Runs AES-256-CBC over `input` (encrypt or decrypt, PKCS#7 padding); the output follows
// `prefix`, so that a file's bytes are made in one buffer.
engine::Result<std::string> runCipher(bool encrypt, Key& key, const unsigned char* vector,
                                      std::string_view input, std::string_view prefix = {}) {
    const Cipher context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), vector,
                                      encrypt ? 1 : 0) != 1) {
        return engine::fail("cannot set up the save cipher");
    }
    // Padding adds 1 to 16 bytes, so one extra block is enough. 100 bytes of text after a 16-byte
    // prefix get a buffer of 132, of which 16 + 112 = 128 are used; the resize at the end cuts the
    // rest.
    std::string output(prefix.size() + input.size() + kBlockBytes, '\0');
    prefix.copy(output.data(), prefix.size());
    auto* const start = reinterpret_cast<unsigned char*>(output.data()) + prefix.size();
    int written = 0;
    if (EVP_CipherUpdate(context.get(), start, &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1) {
        return engine::fail(encrypt ? "cannot encrypt the save" : "cannot decrypt the save");
    }
    int last = 0;
    // Writes the last block behind what the update wrote. When decrypting, this is also where the
    // padding is checked, so a wrong key usually shows up here.
    if (EVP_CipherFinal_ex(context.get(), start + written, &last) != 1) {
        return engine::fail(encrypt ? "cannot encrypt the save"
                                    : "the save does not decrypt (bad padding): it is damaged "
                                      "or was written on another device");
    }
    output.resize(prefix.size() + static_cast<std::size_t>(written + last));
    return output;
}

// A document may start with a UTF-8 byte-order mark; it is not part of the JSON.
std::string_view withoutByteOrderMark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    // substr shortens itself to the text's length, so a text of fewer than three bytes simply does
    // not match.
    if (text.substr(0, mark.size()) == mark) {
        text.remove_prefix(mark.size());
    }
    return text;
}

}  // namespace

JsonSaver::JsonSaver(std::filesystem::path dataDirectory)
    : dataDirectory_(std::move(dataDirectory)) {}

std::filesystem::path JsonSaver::GetSaveFilename() const {
    return dataDirectory_ / kSaveFileName;
}

engine::Status JsonSaver::Save(GameSave& save) {
    const std::filesystem::path file = GetSaveFilename();
    // Encoding is finished before the file is touched, so a failure here leaves the previous save
    // in place.
    engine::Result<std::string> bytes = EncodeDocument(writeSaveDocument(save));
    if (!bytes) {
        return engine::fail("cannot save " + file.string() + ": " + bytes.reason());
    }
    return engine::replaceDataFile(file, *bytes);
}

// Has three outcomes: true when a save was read, false when there is no file yet, and a failure
// when the file exists but cannot be read, decoded or parsed.
engine::Result<bool> JsonSaver::Load(GameSave& save) {
    const std::filesystem::path file = GetSaveFilename();
    engine::Result<std::optional<std::string>> bytes = engine::readFileIfPresent(file, kSaveLimit);
    if (!bytes) {
        return bytes.failure();
    }
    if (!bytes->has_value()) {
        return false;
    }
    engine::Result<std::string> text = DecodeDocument(**bytes);
    if (!text) {
        return engine::fail(file.string() + ": " + text.reason());
    }
    // The mark belongs to the text, so it can only be looked for after decoding. The view points
    // into text, which must stay alive until parsing is done.
    if (engine::Status read = readSaveDocument(withoutByteOrderMark(*text), save); !read) {
        return engine::fail(file.string() + ": " + read.reason());
    }
    return true;
}

engine::Status JsonSaver::Delete() {
    const std::filesystem::path file = GetSaveFilename();
    // A file that is already missing counts as deleted, so calling this twice is no error.
    if (std::remove(file.c_str()) != 0 && errno != ENOENT) {
        return engine::fail("cannot delete " + file.string() + ": " + std::strerror(errno));
    }
    return {};
}

// The plain saver stores the text unchanged; this and DecodeDocument are the two steps the
// encrypted saver replaces, and they must stay each other's inverse.
engine::Result<std::string> JsonSaver::EncodeDocument(std::string_view text) const {
    return std::string(text);
}

engine::Result<std::string> JsonSaver::DecodeDocument(std::string_view bytes) const {
    return std::string(bytes);
}

EncryptedJsonSaver::EncryptedJsonSaver(std::filesystem::path dataDirectory,
                                       std::string deviceIdentifier)
    : JsonSaver(std::move(dataDirectory)), deviceIdentifier_(std::move(deviceIdentifier)) {}

engine::Result<std::string> EncryptedJsonSaver::EncodeDocument(std::string_view text) const {
    Key key;
    if (engine::Status derived = deriveKey(deviceIdentifier_, key); !derived) {
        return derived.failure();
    }
    // A new random vector for each save makes the same text encrypt to different bytes every time.
    std::array<unsigned char, kVectorBytes> vector{};
    if (RAND_bytes(vector.data(), static_cast<int>(vector.size())) != 1) {
        return engine::fail("the random source gave no vector");
    }
    // The vector is put unencrypted at the front of the output, because DecodeDocument needs it to
    // start decrypting.
    const std::string_view prefix(reinterpret_cast<const char*>(vector.data()), vector.size());
    return runCipher(true, key, vector.data(), text, prefix);
}

engine::Result<std::string> EncryptedJsonSaver::DecodeDocument(std::string_view bytes) const {
    // Must come before the subtraction below, which is unsigned and would wrap round to a huge
    // length for a shorter file.
    if (bytes.size() < kVectorBytes) {
        return engine::fail("the file is " + std::to_string(bytes.size()) +
                            " bytes long, shorter than its 16-byte vector");
    }
    const std::size_t body = bytes.size() - kVectorBytes;
    // Padding gives even an empty text one full block, so the smallest valid file has 32 bytes. A
    // file of 40 bytes has a body of 24, which leaves 8 over, and is refused before the costly key
    // derivation.
    if (body == 0 || body % kBlockBytes != 0) {
        return engine::fail("the file is " + std::to_string(bytes.size()) +
                            " bytes long; it must be 16 bytes of vector and a whole number of "
                            "16-byte blocks (at least one)");
    }
    Key key;
    if (engine::Status derived = deriveKey(deviceIdentifier_, key); !derived) {
        return derived.failure();
    }
    return runCipher(false, key, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.substr(kVectorBytes));
}

}  // namespace torvin::save
