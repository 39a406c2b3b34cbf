// The address opener: only web and market addresses, and only characters that mean nothing
// but an address to the desktop's opener (a shell script), ever reach a launcher.
#include "engine/platform/address_opener.h"

#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AddressOpener;

// Each address goes through both open() and the static check(), which must agree. The launcher is
// replaced by one that only records, so nothing is started while the test still sees exactly what
// would have been.
TEST(AddressOpenerTest, OnlyWebAndMarketAddressesReachTheLauncher) {
    struct Case {
        std::string address;
        bool opened;
    };
    const Case cases[] = {
        {"https://store.example/apps/details?id=com.example.stravo&hl=en", true},
        {"http://example.com/", true},
        {"market://details?id=com.example.stravo", true},
        {"HTTPS://Example.com/a%20b#top", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"", false},
        {"https://", false},
        {"https://example.com/a b", false},
        {"https://example.com/$(touch /tmp/owned)", false},
        {"https://example.com/`id`", false},
        {"https://example.com/;reboot", false},
        {"https://example.com/'quoted'", false},
        {"https://example.com/a|b", false},
        {"https://example.com/\nsecond line", false},
        {"https://example.com/caf\xc3\xa9", false},
        {"https://example.com/" + std::string(AddressOpener::kMaxAddressLength, 'a'), false},
    };
    auto runtime = testing_support::makeRuntime();
    std::vector<std::string> launched;
    AddressOpener& opener = runtime->system<AddressOpener>();
    opener.setLauncher([&](const std::string& address) { launched.push_back(address); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The recorder is shared by all rows, so without this an earlier accepted address would
        // fail the comparison below.
        launched.clear();
        const engine::Status opened = opener.open(c.address);
        EXPECT_EQ(opened.ok(), c.opened) << opened.reason();
        EXPECT_EQ(AddressOpener::check(c.address).ok(), c.opened);
        EXPECT_EQ(launched,
                  c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{});
        if (!c.opened && !c.address.empty() && c.address.size() < 100) {
            EXPECT_NE(opened.reason().find(c.address.substr(0, 8)), std::string::npos)
                << "the reason names the address: " << opened.reason();
        }
    }
}

// No launcher is set here: an accepted address still answers ok, and the refusals stay the same.
TEST(AddressOpenerTest, HeadlessAnAcceptedAddressIsOnlyLogged) {
    auto runtime = testing_support::makeRuntime();
    AddressOpener& opener = runtime->system<AddressOpener>();
    EXPECT_TRUE(opener.open("https://example.com/").ok());
    EXPECT_FALSE(opener.open("file:///etc/passwd").ok());
}

}  // namespace
