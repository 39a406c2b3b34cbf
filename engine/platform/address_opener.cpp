/*
 * Vets an address, then hands it to one of three outlets. open runs check first, so the launcher,
 * the headless log and the desktop's opener see only accepted text. Started openers leave their
 * process ids in running_, which collectEnded thins out before the next start, at teardown and on
 * destruction.
 */
#include "engine/platform/address_opener.h"

#include "engine/log/log.h"

#include <fmt/format.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace engine {
namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"http", "https", "market"};
constexpr std::string_view kDesktopOpener = "xdg-open";

// The test for bytes from 0x80 up comes first because isalnum depends on the locale and could
// accept some of them. A zero byte is refused too, so the C string later given to the opener
// cannot end early.
bool isAddressCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
        return false;
    }
    return std::isalnum(byte) != 0 ||
           std::string_view("-._~:/?#[]@&*+,=%").find(c) != std::string_view::npos;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

AddressOpener::AddressOpener(Runtime& runtime) : runtime_(runtime) {}

AddressOpener::~AddressOpener() {
    collectEnded();
}

Status AddressOpener::check(std::string_view address) {
    if (address.empty()) {
        return fail("an empty address is not opened");
    }
    if (address.size() > kMaxAddressLength) {
        return fail(fmt::format("an address of {} bytes is not opened (at most {})", address.size(),
                                kMaxAddressLength));
    }
    const std::size_t colon = address.find("://");
    const std::string scheme = lowered(address.substr(0, colon));
    if (colon == std::string_view::npos ||
        std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end()) {
        return fail(fmt::format("\"{}\" is not opened: only http, https and market addresses are",
                                address));
    }
    if (colon + 3 == address.size()) {
        return fail(
            fmt::format("\"{}\" is not opened: it names nothing after its scheme", address));
    }
    const auto bad = std::find_if_not(address.begin(), address.end(), isAddressCharacter);
    if (bad != address.end()) {
        return fail(fmt::format(
            "\"{}\" is not opened: the byte 0x{:02x} at {} does not belong in an address "
            "(percent-encode it)",
            address, static_cast<unsigned char>(*bad), bad - address.begin()));
    }
    return {};
}

Status AddressOpener::open(std::string_view address) {
    if (Status accepted = check(address); !accepted) {
        return accepted;
    }
    const std::string text(address);
    // Tested before the headless case, so a launcher receives addresses in headless runs as well.
    if (launcher_) {
        launcher_(text);
        return {};
    }
    if (runtime_.headless()) {
        log::info("Opening {} (headless: not opened)", text);
        return {};
    }
    return spawnDesktopOpener(text);
}

Status AddressOpener::spawnDesktopOpener(const std::string& address) {
    collectEnded();
    std::string program(kDesktopOpener);
    // The argument list takes pointers to mutable characters, hence the local copies; the closing
    // nullptr marks the end of the list.
    std::string argument = address;
    std::array<char*, 3> arguments = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int failed =
        posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ);
    // posix_spawnp returns the error number itself, so strerror is given that value and not errno.
    if (failed != 0) {
        return fail(fmt::format("{} could not be started to open {}: {}", program, address,
                                std::strerror(failed)));
    }
    running_.push_back(child);
    return {};
}

void AddressOpener::collectEnded() {
    std::erase_if(running_, [](pid_t child) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        // waitpid gives 0 for a child that still runs, which keeps it in the list. ECHILD means
        // there is no such child left to collect, so its id is dropped as well.
        return ended == child || (ended < 0 && errno == ECHILD);
    });
}

void AddressOpener::onTeardown() {
    collectEnded();
}

}  // namespace engine
