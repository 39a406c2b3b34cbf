// The system's service that opens an address: a store page, a web page.
//
// Guarantees:
// - Only http, https and market addresses are opened (the scheme in any case, followed by
//   "//" and something after it), at most kMaxAddressLength bytes. Everything else (file:,
//   javascript:, a bare path, an empty text) is refused with a reason and nothing runs.
// - The address may hold only the characters of a percent-encoded address that no shell
//   reads as syntax: letters, digits and - . _ ~ : / ? # [ ] @ & * + , = %. Spaces, control
//   characters, quotes, $ ; ( ) ! ` | < > \ and bytes outside ASCII are refused: the desktop's
//   opener is itself a shell script, so what reaches it must mean nothing more than an address.
// - With a window the desktop's opener (xdg-open, looked up on PATH) is started with the
//   address as its one argument, through posix_spawn with an argument list: no shell and no
//   command line ever see it. The opener runs on its own; the game never waits for it (its
//   ended processes are collected at later opens and at teardown, without blocking).
// - Headless, an accepted address is only logged.
// - A launcher set with setLauncher takes the accepted addresses instead of both (tests record
//   them); refused ones never reach it.
#pragma once

#include "engine/log/result.h"
#include "engine/scene/runtime.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AddressOpener : public System {
public:
    static constexpr std::size_t kMaxAddressLength = 2048;

    using Launcher = std::function<void(const std::string& address)>;

    explicit AddressOpener(Runtime& runtime);
    ~AddressOpener() override;

    // Ok when `address` may be opened; otherwise why not (the address is named in the reason).
    static Status check(std::string_view address);
    // Opens `address` after the check: ok once it is handed over; a refused address or an
    // opener that could not be started is the reason, and nothing was started.
    Status open(std::string_view address);

    // Hands the accepted addresses to `launcher` from now on (none: the desktop's opener again).
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

    void onTeardown() override;

private:
    Status spawnDesktopOpener(const std::string& address);
    // Collects the openers that have ended, without waiting for the others.
    void collectEnded();

    Runtime& runtime_;
    Launcher launcher_;
    std::vector<pid_t> running_;
};

}  // namespace engine
