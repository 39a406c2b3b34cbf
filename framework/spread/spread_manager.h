// SpreadManager: the cross-promotion service. It owns the promoted app of the moment (the
// current SpreadConfig), this app's market identity, the promotion's picture cache, and the
// exchange with the maker's server that names the next app to promote once the player has
// followed one. The hub adds it to its own object when the SPREAD switch is on and publishes
// it (TorvinManager::spreadManager()); every user checks that it exists. docs/spread.md has
// the whole flow.
//
// Guarantees:
// - Start-up (the first activation, only with a hub; or earlier, at the first question a widget
//   asks, since a scene loaded in the hub's first frame may ask before this component's first
//   activation has come; it runs once): marketInfo from the settings; whether
//   the market app is installed, asked once of the native activity (false without one); the
//   current entry from the preference PREF_KEY_SPREAD_CONFIG when it holds an entry, else the
//   settings' spreadConfig; then the entry's pictures are checked.
// - Pictures (spread_pictures.h): a built-in icon downloads nothing, whatever the covers
//   hold; a web icon has the icon and both covers downloaded, each only when its cache file
//   is missing. A download is written to the cache only when its answer has a status below
//   400 and its bytes are a promotion picture; a failed one leaves no file, so the next start
//   tries again. Files are never refreshed once present.
// - A next entry replaces the current one only when the server's answer (status below 400,
//   at most kMaxEntryBytes) reads as an entry; its text is stored unchanged, its pictures are
//   checked and SpreadAppUpdated is raised at once, before any of them has arrived. No
//   version or step is compared: whatever the server answers is current.
// - Store pages go to the system's address opener, which opens only http, https and market
//   addresses; a refused one is an error line.
// - One view at a time: isSpreadViewing is set by DoView and cleared only by the view's
//   closing report (ScreenDismissed).
//
// Language: names and covers are Chinese without a localisation manager or when its language
// resolves to Chinese; the host address is "" without a localisation manager (or settings),
// the Chinese one when the language resolves to Chinese, the other one otherwise.
#pragma once

#include "engine/content/picture.h"
#include "engine/scene/component.h"
#include "engine/scene/notification.h"
#include "framework/spread/spread_config.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace torvin::spread {

class SpreadManager : public engine::Component {
public:
    // The stored-preference text holding the last downloaded entry's JSON.
    static constexpr std::string_view PREF_KEY_SPREAD_CONFIG = "PREF_KEY_SPREAD_CONFIG";
    // The largest entry answer taken: an entry is a few hundred bytes, and what is taken is
    // kept in the preferences, whose file must stay small.
    static constexpr std::size_t kMaxEntryBytes = 64 * 1024;

    // Raised after a new entry became current.
    static engine::Notification<> SpreadAppUpdated;

    // A picture as the promotion's widgets take it: none when nothing was loaded (the cached
    // file is missing or cannot be read; the widget keeps what it shows), otherwise the
    // picture to show, which is none without an entry, for the empty value or a built-in name
    // without a picture.
    using Sprite = std::shared_ptr<const engine::Picture>;

    // ---- working ----
    std::optional<SpreadConfig> spreadConfig;
    MarketInfo marketInfo;
    bool isMarketInstalled = false;
    bool isSpreadViewing = false;

    // ---- start-up ----
    // LoadData, once, when there is a hub.
    void Start();
    void LoadData();
    // Downloads the current entry's missing pictures (see the guarantees).
    void VerifySpreadResource();
    void VerifySpreadAppImage(const std::string& url);
    void DownloadImage(const std::string& url);

    // ---- pictures and texts ----
    std::optional<Sprite> LoadSprite(std::string_view url);
    std::string GetAppName();
    std::optional<Sprite> GetAppIcon();
    std::optional<Sprite> GetAppCover();
    // The language rule of names and covers.
    bool IsChinese() const;
    // The cross-promotion host address by its own language rule.
    std::string SpreadHostUrl() const;
    // The cache file the picture value `url` is kept in (none for a built-in or empty value,
    // or without a data folder).
    std::optional<std::filesystem::path> CachePath(std::string_view url) const;

    // ---- actions ----
    // Opens the full-screen view with the app's cover and sends the "spread" event of a view;
    // nothing while a view is open.
    void DoView();
    // A screen's closing report: a SpreadViewController's clears isSpreadViewing.
    void ScreenDismissed(engine::Component* screen);
    // Sends the "spread" event of a follow, opens the entry's store page and, with a step
    // above 0, asks for the next entry.
    void DoSpread();
    // GET of the host address with "marketId=...&spreadStep=..."; nothing without the hub's
    // web request.
    void RequestNextSpreadApp();
    // The "spread" analytics event of `type` ("view" or "spread") with the app's name.
    void SendSpreadEvent(std::string_view type);

    void onFirstActive() override;

private:
    // The picture of a file within the promotion's bounds; none (with a line in the log) when
    // it is missing, cannot be read or is no such picture.
    static std::optional<Sprite> ReadPicture(const std::filesystem::path& file);
    void OnNextSpreadApp(const std::string& text);

    bool started_ = false;
    void WriteDownload(const std::string& url, const std::string& bytes);
};

}  // namespace torvin::spread
