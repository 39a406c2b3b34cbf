// The saved game's cost: a realistic record (200 numbers, 40 items, a year of claims) encoded
// and decoded by the encrypted saver, and saved to and loaded from disk, beside the bare
// cryptographic floor of the same bytes measured in the same run (PBKDF2-HMAC-SHA1 with 1000
// iterations and AES-256-CBC, once to write and once to read). The saver should stay within
// 1.2 times the floor in memory; the document written and read alone is its share above the
// floor; the disk figure adds the synced atomic write.
#include "framework/save/data_saver.h"
#include "framework/save/game_save.h"
#include "framework/save/save_json.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <unistd.h>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using torvin::save::EncryptedJsonSaver;
using torvin::save::GameSave;

const std::string kDevice = "0f3c9a71d2b845e6a1c07d93e58b2f40";

GameSave realisticRecord() {
    GameSave save;
    save.setPlayerId("player-1");
    for (int i = 0; i < 200; ++i) {
        save.GetUserPref("level-" + std::to_string(i / 30) + "-" + std::to_string(i % 30),
                         static_cast<float>(i % 3));
    }
    for (int i = 0; i < 40; ++i) {
        auto& item = save.GetItemSave("item-" + std::to_string(i));
        item.unlocked = i % 2 == 0;
        item.level = 1 + i % 5;
    }
    for (int day = 0; day < 365; ++day) {
        const std::string today =
            std::to_string(1 + day / 31) + "/" + std::to_string(1 + day % 31) + "/2026";
        save.GetPlayerLog().Log(today);
        save.GetPlayerLog().Claim(today);
        if (day % 7 == 6) {
            save.GetPlayerLog().ClaimUltraRewardFromShop(today, "Outfits",
                                                         "outfit-" + std::to_string(day));
        }
    }
    return save;
}

// The saver's encoding, reachable from the benchmark.
class OpenSaver : public EncryptedJsonSaver {
public:
    using EncryptedJsonSaver::DecodeDocument;
    using EncryptedJsonSaver::EncodeDocument;
    using EncryptedJsonSaver::EncryptedJsonSaver;
};

std::filesystem::path benchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stravo-save-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

// The document's text, as the saver writes it.
std::string documentOf(GameSave save, const std::filesystem::path& folder) {
    torvin::save::JsonSaver plain(folder);
    if (!plain.Save(save)) {
        return {};
    }
    std::string text;
    const auto bytes = std::filesystem::file_size(plain.GetSaveFilename());
    text.resize(bytes);
    FILE* file = std::fopen(plain.GetSaveFilename().c_str(), "rb");
    if (file) {
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
    }
    return text;
}

// One direction of the floor: derive the key, run AES-256-CBC over `input`.
std::string floorCipher(bool encrypt, const std::string& input) {
    static const std::array<unsigned char, 32> salt{};
    std::array<unsigned char, 32> key{};
    std::array<unsigned char, 16> vector{};
    PKCS5_PBKDF2_HMAC_SHA1(kDevice.data(), static_cast<int>(kDevice.size()), salt.data(),
                           static_cast<int>(salt.size()), 1000, 32, key.data());
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), vector.data(),
                      encrypt ? 1 : 0);
    std::string out(input.size() + 16, '\0');
    int written = 0;
    int last = 0;
    EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written,
                     reinterpret_cast<const unsigned char*>(input.data()),
                     static_cast<int>(input.size()));
    EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + written, &last);
    EVP_CIPHER_CTX_free(context);
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

void BM_CryptoFloor(benchmark::State& state) {
    const std::filesystem::path folder = benchFolder();
    const std::string document = documentOf(realisticRecord(), folder);
    for (auto _ : state) {
        const std::string sealed = floorCipher(true, document);
        benchmark::DoNotOptimize(floorCipher(false, sealed));
    }
    state.counters["document_bytes"] = static_cast<double>(document.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CryptoFloor)->Unit(benchmark::kMicrosecond);

// The saver in memory: the record written as its document, encrypted, decrypted and read back
// into a record.
void BM_EncodeAndDecode(benchmark::State& state) {
    const std::filesystem::path folder = benchFolder();
    const OpenSaver saver(folder, kDevice);
    GameSave save = realisticRecord();
    for (auto _ : state) {
        const auto sealed = saver.EncodeDocument(torvin::save::writeSaveDocument(save));
        const auto opened = saver.DecodeDocument(*sealed);
        GameSave loaded;
        benchmark::DoNotOptimize(torvin::save::readSaveDocument(*opened, loaded));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EncodeAndDecode)->Unit(benchmark::kMicrosecond);

// The document alone, the saver's share above the floor: written from the record, and read back
// into a fresh record.
void BM_WriteDocument(benchmark::State& state) {
    GameSave save = realisticRecord();
    for (auto _ : state) {
        benchmark::DoNotOptimize(torvin::save::writeSaveDocument(save));
    }
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMicrosecond);

void BM_ReadDocument(benchmark::State& state) {
    GameSave save = realisticRecord();
    const std::string document = torvin::save::writeSaveDocument(save);
    for (auto _ : state) {
        GameSave loaded;
        benchmark::DoNotOptimize(torvin::save::readSaveDocument(document, loaded));
    }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMicrosecond);

// A whole save to disk (document, encryption, synced atomic write) and a whole load.
void BM_SaveAndLoadOnDisk(benchmark::State& state) {
    const std::filesystem::path folder = benchFolder();
    EncryptedJsonSaver saver(folder, kDevice);
    GameSave save = realisticRecord();
    for (auto _ : state) {
        if (!saver.Save(save)) {
            state.SkipWithError("the save failed");
            break;
        }
        GameSave loaded;
        benchmark::DoNotOptimize(saver.Load(loaded));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveAndLoadOnDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
