/*
 * Holds the current promotion entry and serves its name, icon and cover to the widgets. The entry
 * comes from the preferences or the settings, once, through Start(), which the questions and
 * actions that need the entry call first. Pictures go one way: a web address is downloaded,
 * checked and written to the cache, and LoadSprite() later reads it from there, never from the
 * network answer itself. Following the promotion may fetch another entry, which replaces the
 * current one, starts its downloads and notifies the widgets. Answers to web requests come back
 * through handles, since the component may be gone by then.
 */
#include "framework/spread/spread_manager.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/platform/address_opener.h"
#include "engine/platform/files.h"
#include "engine/platform/preferences.h"
#include "engine/platform/web_types.h"
#include "engine/scene/handle.h"
#include "engine/scene/runtime.h"
#include "framework/bridge/analytics_manager.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/torvin_manager.h"
#include "framework/spread/spread_pictures.h"
#include "framework/spread/spread_view_controller.h"
#include "framework/utils/torvin_utils.h"
#include "framework/utils/web_request.h"

#include <fmt/format.h>

#include <utility>

namespace torvin::spread {
namespace {

using manager::GameSettings;
using manager::TorvinManager;

const auto registered = engine::registerComponent<SpreadManager>("SpreadManager")
                            .field("isMarketInstalled", &SpreadManager::isMarketInstalled)
                            .field("isSpreadViewing", &SpreadManager::isSpreadViewing)
                            .operation("DoView", &SpreadManager::DoView)
                            .operation("DoSpread", &SpreadManager::DoSpread)
                            .operation("RequestNextSpreadApp", &SpreadManager::RequestNextSpreadApp)
                            .operation("ScreenDismissed", &SpreadManager::ScreenDismissed);

// Where a refused entry is said to come from, in faults.
constexpr const char* kServerAnswer = "the cross-promotion host's answer";
constexpr const char* kStoredEntry = "the preference PREF_KEY_SPREAD_CONFIG";

// An entry read from `text`, or none with its faults logged.
std::optional<SpreadConfig> parseEntry(std::string_view text, const char* source) {
    engine::ContentFaults faults;
    std::optional<SpreadConfig> entry = SpreadConfig::FromJson(text, source, faults);
    for (const engine::ContentFault& fault : faults.list()) {
        engine::log::error("SpreadManager: refused {}", fault.text());
    }
    return entry;
}

// The span only points into `text` and copies nothing, so the text must outlive it.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// Static, so widgets can subscribe and unsubscribe whether or not a manager exists.
engine::Notification<> SpreadManager::SpreadAppUpdated{"SpreadManager.SpreadAppUpdated"};

// ---------------------------------------------------------------------------------------
// Start-up

void SpreadManager::onFirstActive() {
    Start();
}

void SpreadManager::Start() {
    // started_ is set only in LoadData(), so a call made before there is a hub changes nothing and
    // a later call still loads.
    if (!started_ && TorvinManager::instance()) {
        LoadData();
    }
}

// Has no guard of its own: a direct call loads everything again and replaces the current entry
// with the stored or the settings' one.
void SpreadManager::LoadData() {
    started_ = true;
    const TorvinManager* hub = TorvinManager::instance();
    if (const MarketInfo* market = hub ? hub->marketInfo() : nullptr) {
        marketInfo = *market;
    }
    // Must follow the copy of marketInfo, whose marketPackage is the question's argument.
    if (TorvinUtils::GetNativeActivity(runtime())) {
        isMarketInstalled = TorvinUtils::AskNativeActivity(runtime(), "isPackageInstalled",
                                                           {marketInfo.marketPackage});
    }
    const std::string stored =
        runtime().system<engine::Preferences>().getString(PREF_KEY_SPREAD_CONFIG);
    // Emptied first so that the check below sees only what the preference gave. A missing text and
    // a refused one both leave it empty and lead to the settings' entry; if there is none either,
    // the manager runs without an entry.
    spreadConfig.reset();
    if (!stored.empty()) {
        spreadConfig = parseEntry(stored, kStoredEntry);
    }
    if (!spreadConfig) {
        // Nothing downloaded yet (or a stored text that no longer reads): the settings' entry.
        if (const SpreadConfig* settings = hub ? hub->spreadConfig() : nullptr) {
            spreadConfig = *settings;
        }
    }
    VerifySpreadResource();
}

// ---------------------------------------------------------------------------------------
// Pictures

void SpreadManager::VerifySpreadResource() {
    // An empty icon value holds no "/" and so counts as built-in too: such an entry downloads
    // nothing, even when its covers are web addresses.
    if (!spreadConfig || IsBuiltInPicture(spreadConfig->iconUrl)) {
        return;
    }
    // Copies: a download's answer may replace the entry while these are under way.
    const SpreadConfig entry = *spreadConfig;
    // A cover that is empty or built-in needs no test here, because CachePath() gives it no file
    // and VerifySpreadAppImage() then skips it.
    for (const std::string& url : {entry.iconUrl, entry.converEnUrl, entry.converZhUrl}) {
        VerifySpreadAppImage(url);
    }
}

std::optional<std::filesystem::path> SpreadManager::CachePath(std::string_view url) const {
    const std::filesystem::path folder = CacheFolder(runtime());
    // One answer for all values that cannot be cached, so callers need only test for none. The
    // built-in test matters because CacheFileName() would give a plain name such as "icon" a file
    // name as well.
    if (url.empty() || IsBuiltInPicture(url) || folder.empty()) {
        return std::nullopt;
    }
    return folder / CacheFileName(url);
}

void SpreadManager::VerifySpreadAppImage(const std::string& url) {
    const std::optional<std::filesystem::path> file = CachePath(url);
    std::error_code error;
    // The error_code overload reports a failed lookup as "does not exist" instead of throwing, so
    // a file that cannot be looked up is downloaded again. Only presence is tested, not content,
    // which is why WriteDownload() checks the bytes before anything is written.
    if (file && !std::filesystem::exists(*file, error)) {
        DownloadImage(url);
    }
}

void SpreadManager::DownloadImage(const std::string& url) {
    utils::WebRequest* web = TorvinManager::webRequest();
    // Asked again here because this can be called directly: without a cache file the answer would
    // have nowhere to go.
    if (!web || !CachePath(url)) {
        return;
    }
    // The answer may come after this component is destroyed. The handle then gives null, where a
    // captured `this` would dangle.
    const engine::Handle<SpreadManager> self(this);
    web->HttpGet(url, "", [self, url](const std::optional<engine::WebResponse>& response) {
        SpreadManager* manager = self.get();
        if (!manager || !response) {
            return;  // a transport error writes nothing (the web layer logged it)
        }
        // An error page has a body too. A 404 stops here, while a 200 that carries a web page
        // passes and is refused by the decoding in WriteDownload().
        if (response->status >= 400) {
            engine::log::error("SpreadManager: the picture {} answered status {}; not cached", url,
                               response->status);
            return;
        }
        manager->WriteDownload(url, response->body);
    });
}

void SpreadManager::WriteDownload(const std::string& url, const std::string& bytes) {
    // Decoded only as a test: the picture is dropped and the original bytes are stored, to be
    // decoded again by ReadPicture(). A bad file must not get into the cache, since its presence
    // would stop any further download.
    if (const auto picture = DecodePicture(bytesOf(bytes)); !picture) {
        engine::log::error("SpreadManager: the picture {} is refused ({}); not cached", url,
                           picture.reason());
        return;
    }
    const std::optional<std::filesystem::path> file = CachePath(url);
    if (!file) {
        return;
    }
    // Written atomically because a half-written file would count as present and not be fetched
    // again. Nothing is raised afterwards, so a widget shows the new picture the next time it asks
    // for it.
    if (const engine::Status written = engine::writeFileAtomically(*file, bytes); !written) {
        engine::log::error("SpreadManager: the picture {} could not be cached: {}", url,
                           written.reason());
    }
}

std::optional<SpreadManager::Sprite> SpreadManager::LoadSprite(std::string_view url) {
    // Has to come before the built-in test, which is true for the empty value as well and would
    // log it as a bad name.
    if (url.empty()) {
        return Sprite{};
    }
    // Failures differ by kind. A built-in picture that cannot be read ends as an empty Sprite,
    // which is an answer and means "show no picture"; a web picture that cannot be read gives no
    // answer at all, so the widget keeps what it has.
    if (IsBuiltInPicture(url)) {
        const std::optional<std::string> path = BuiltInPicturePath(url);
        if (!path) {
            engine::log::error("SpreadManager: \"{}\" is not the name of a built-in picture", url);
            return Sprite{};
        }
        // Read as a download is: the packaged promotion pictures keep the same bounds.
        return ReadPicture(runtime().options().contentDirectory / *path).value_or(Sprite{});
    }
    const std::optional<std::filesystem::path> file = CachePath(url);
    if (!file) {
        return std::nullopt;
    }
    return ReadPicture(*file);
}

std::optional<SpreadManager::Sprite> SpreadManager::ReadPicture(const std::filesystem::path& file) {
    const engine::Result<std::optional<std::string>> bytes =
        engine::readFileIfPresent(file, {"a promotion picture", kMaxPictureBytes});
    // Two layers are unwrapped in turn: the Result fails when the file is there but cannot be read
    // within the limit, and the optional inside it is empty when there is no file.
    if (!bytes) {
        engine::log::error("SpreadManager: {}", bytes.reason());
        return std::nullopt;
    }
    // Only an info line, because a missing file is normal while its download is under way.
    if (!bytes->has_value()) {
        engine::log::info("SpreadManager: {} is not there (yet)", file.string());
        return std::nullopt;
    }
    engine::Result<std::shared_ptr<const engine::Picture>> picture =
        DecodePicture(bytesOf(**bytes));
    if (!picture) {
        engine::log::error("SpreadManager: {}: {}", file.string(), picture.reason());
        return std::nullopt;
    }
    return std::move(*picture);
}

// ---------------------------------------------------------------------------------------
// Texts and language

bool SpreadManager::IsChinese() const {
    const localization::LocalizationManager* texts = TorvinManager::localizationManager();
    return !texts || texts->isChinese();
}

std::string SpreadManager::SpreadHostUrl() const {
    const TorvinManager* hub = TorvinManager::instance();
    return hub ? hub->spreadHostUrl() : std::string();
}

std::string SpreadManager::GetAppName() {
    // A widget may ask before this component's first activation, so the entry is loaded on demand;
    // the icon and cover questions do the same.
    Start();
    if (!spreadConfig) {
        return {};
    }
    return IsChinese() ? spreadConfig->zhName : spreadConfig->enName;
}

std::optional<SpreadManager::Sprite> SpreadManager::GetAppIcon() {
    Start();
    if (!spreadConfig) {
        return Sprite{};
    }
    return LoadSprite(spreadConfig->iconUrl);
}

std::optional<SpreadManager::Sprite> SpreadManager::GetAppCover() {
    Start();
    if (!spreadConfig) {
        return Sprite{};
    }
    return LoadSprite(IsChinese() ? spreadConfig->converZhUrl : spreadConfig->converEnUrl);
}

// ---------------------------------------------------------------------------------------
// The view

void SpreadManager::SendSpreadEvent(std::string_view type) {
    if (analytics::AnalyticsManager* analytics = TorvinManager::analyticsManager()) {
        // Without an entry GetAppName() is "", and the event is still sent with that empty name.
        // The name follows the current language, so one app can be reported under its Chinese or
        // its other name.
        analytics->CustomEvent("spread", {{"type", std::string(type)}, {"name", GetAppName()}});
    }
}

void SpreadManager::DoView() {
    // Also keeps a repeated tap from sending a second "view" event.
    if (isSpreadViewing) {
        return;
    }
    isSpreadViewing = true;
    SendSpreadEvent("view");
    TorvinManager* hub = TorvinManager::instance();
    if (!hub || !hub->gameSettings || !hub->gameSettings->spreadViewScreenTemplate) {
        // No view can open; the flag stays set, so none is asked for again this run.
        engine::log::error(
            "SpreadManager: the settings name no spreadViewScreenTemplate, so "
            "the promotion's view is not shown");
        return;
    }
    engine::SceneObject* screen =
        hub->CreateScreen(&GameSettings::spreadViewScreenTemplate, "spreadViewScreenTemplate");
    if (!screen) {
        return;
    }
    auto* view = screen->componentInChildren<SpreadViewController>();
    if (!view) {
        engine::log::error(
            "SpreadManager: the root \"{}\" of the spreadViewScreenTemplate has "
            "no SpreadViewController, so it could never close; not shown",
            screen->path());
        // With no controller in it, this screen would send no closing report that
        // ScreenDismissed() accepts. The flag is therefore cleared here, and a later DoView() can
        // try again.
        screen->destroy();
        isSpreadViewing = false;
        return;
    }
    // The cover may be none here when its download has not arrived yet.
    view->Setup(GetAppCover());
}

void SpreadManager::ScreenDismissed(engine::Component* screen) {
    // Reports of other kinds of screen, and a null one, must leave the flag alone, or a second
    // view could open over the first.
    if (screen && dynamic_cast<SpreadViewController*>(screen)) {
        isSpreadViewing = false;
    }
}

// ---------------------------------------------------------------------------------------
// Following the promotion

void SpreadManager::DoSpread() {
    Start();
    // Sent before the test for an entry, so a follow is counted even when there is no page to
    // open.
    SendSpreadEvent("spread");
    if (!spreadConfig) {
        return;
    }
    // A reference into the current entry, valid only until that entry is replaced, so it must not
    // be used after the request for the next one below.
    const std::string& address =
        isMarketInstalled ? spreadConfig->marketUrl : spreadConfig->marketWebUrl;
    // A refused address is only logged; the next app is still asked for.
    if (const engine::Status opened = runtime().system<engine::AddressOpener>().open(address);
        !opened) {
        engine::log::error("SpreadManager: the promoted app's page: {}", opened.reason());
    }
    // A step of 0 or less keeps the current app for good: its page opens on every follow and the
    // server is not asked.
    if (spreadConfig->step > 0) {
        RequestNextSpreadApp();
    }
}

void SpreadManager::RequestNextSpreadApp() {
    // The query needs marketInfo and the current step, and this operation can be called without
    // DoSpread() before it.
    Start();
    utils::WebRequest* web = TorvinManager::webRequest();
    if (!web) {
        return;
    }
    const std::string host = SpreadHostUrl();
    if (host.empty()) {
        engine::log::error(
            "SpreadManager: no cross-promotion host address (no settings or no "
            "localisation manager); the next app is not asked for");
        return;
    }
    // The server is told the current entry's step: 3 is sent as spreadStep=3, and having no entry
    // is sent as 0.
    const std::int32_t step = spreadConfig ? spreadConfig->step : 0;
    const std::string query = engine::encodeForm(
        {{"marketId", marketInfo.marketId}, {"spreadStep", std::to_string(step)}});
    const engine::Handle<SpreadManager> self(this);
    web->HttpGet(host, query, [self](const std::optional<engine::WebResponse>& response) {
        SpreadManager* manager = self.get();
        if (!manager || !response) {
            return;
        }
        if (response->status >= 400) {
            engine::log::error("SpreadManager: the cross-promotion host answered status {}",
                               response->status);
            return;
        }
        // Tested before parsing, since an accepted text goes whole into the preferences. The limit
        // itself is allowed: 65536 bytes are taken, 65537 are refused.
        if (response->body.size() > kMaxEntryBytes) {
            engine::log::error("SpreadManager: refused {}: {} bytes, at most {} are taken",
                               kServerAnswer, response->body.size(), kMaxEntryBytes);
            return;
        }
        manager->OnNextSpreadApp(response->text());
    });
}

void SpreadManager::OnNextSpreadApp(const std::string& text) {
    std::optional<SpreadConfig> entry = parseEntry(text, kServerAnswer);
    // Parsed before anything is changed, so a refused answer leaves both the stored text and the
    // current entry as they were.
    if (!entry) {
        return;
    }
    runtime().system<engine::Preferences>().setString(PREF_KEY_SPREAD_CONFIG, text);
    spreadConfig = std::move(entry);
    VerifySpreadResource();
    // Raised last, because subscribers ask for the icon from within the call and must find the new
    // entry. If that icon is still downloading they get none and keep the old picture.
    SpreadAppUpdated.raise();
}

}  // namespace torvin::spread
