/*
 * Turns ads configurations into JSON and back. Reading parses the text first, then a Reader walks
 * the document and the records together, descending through its read overloads and noting each
 * mismatch with its path. The walk does not stop at a fault, so a single attempt can report
 * several, but one is enough for FromJson to answer nothing. Writing builds the document from the
 * innermost records outwards with the toJson helpers.
 */
#include "framework/bridge/ads_config.h"

#include "engine/content/registration.h"
#include "framework/utils/json_text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace torvin::bridge {
namespace {

// The field names are spelled out three times, here, in Reader and in toJson; a field that is
// added or renamed must change in all of them.
const auto registeredIds = engine::registerRecord<AdsIds>("AdsIds")
                               .field("weight", &AdsIds::weight)
                               .field("adsIds", &AdsIds::adsIds);

const auto registeredData = engine::registerRecord<AdsData>("AdsData")
                                .field("key", &AdsData::key)
                                .field("appid", &AdsData::appid)
                                .field("bannerAds", &AdsData::bannerAds)
                                .field("interstitialAds", &AdsData::interstitialAds)
                                .field("rewardedVideoAds", &AdsData::rewardedVideoAds)
                                .field("nativeAds", &AdsData::nativeAds)
                                .field("splashAds", &AdsData::splashAds);

const auto registeredConfig = engine::registerRecord<AdsConfig>("AdsConfig")
                                  .field("version", &AdsConfig::version)
                                  .field("adsDatas", &AdsConfig::adsDatas);

// Reads JSON values into the records, reporting faults at their paths.
class Reader {
public:
    // The file name and the fault list are held by reference, so both must outlive the reader.
    Reader(const std::string& file, engine::ContentFaults& faults) : file_(file), faults_(faults) {}
    bool ok() const { return ok_; }

    void read(const nlohmann::json& value, const std::string& at, std::int32_t& out) {
        // The range is checked on the 64-bit value before the cast, so 2147483648 is a fault and
        // does not wrap to a negative number. 3.0 and true are faults too, since neither counts as
        // a JSON integer.
        if (!value.is_number_integer() || value.get<std::int64_t>() < limits::min() ||
            value.get<std::int64_t>() > limits::max()) {
            fault(at, "a whole number of 32 bits", value);
            return;
        }
        out = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    void read(const nlohmann::json& value, const std::string& at, std::string& out) {
        if (!value.is_string()) {
            fault(at, "a string", value);
            return;
        }
        out = value.get<std::string>();
    }
    // Serves lists of ids and lists of networks alike: the read overload for T takes each element,
    // at a path such as $.adsDatas[0].
    template <class T>
    void read(const nlohmann::json& value, const std::string& at, std::vector<T>& out) {
        if (!value.is_array()) {
            fault(at, "an array", value);
            return;
        }
        // The list gets its full size in default elements first, then each is filled in place. A
        // faulty element does not keep the later ones from being checked.
        out.assign(value.size(), T{});
        for (std::size_t i = 0; i < value.size(); ++i) {
            read(value[i], fmt::format("{}[{}]", at, i), out[i]);
        }
    }
    void read(const nlohmann::json& value, const std::string& at, AdsIds& out) {
        if (object(value, at)) {
            member(value, at, "weight", out.weight);
            member(value, at, "adsIds", out.adsIds);
        }
    }
    void read(const nlohmann::json& value, const std::string& at, AdsData& out) {
        if (object(value, at)) {
            member(value, at, "key", out.key);
            member(value, at, "appid", out.appid);
            member(value, at, "bannerAds", out.bannerAds);
            member(value, at, "interstitialAds", out.interstitialAds);
            member(value, at, "rewardedVideoAds", out.rewardedVideoAds);
            member(value, at, "nativeAds", out.nativeAds);
            member(value, at, "splashAds", out.splashAds);
        }
    }
    void read(const nlohmann::json& value, const std::string& at, AdsConfig& out) {
        if (object(value, at)) {
            member(value, at, "version", out.version);
            member(value, at, "adsDatas", out.adsDatas);
        }
    }

private:
    using limits = std::numeric_limits<std::int32_t>;

    bool object(const nlohmann::json& value, const std::string& at) {
        if (!value.is_object()) {
            fault(at, "an object", value);
            return false;
        }
        return true;
    }
    // An absent member leaves `out` untouched, which is how defaults survive. A member present as
    // null is not absent: it reaches read and is a fault there. The path grows by the name,
    // $.adsDatas[0] becoming $.adsDatas[0].key.
    template <class T>
    void member(const nlohmann::json& object, const std::string& at, const char* name, T& out) {
        if (const auto found = object.find(name); found != object.end()) {
            read(*found, at + "." + name, out);
        }
    }
    // Nothing sets ok_ back to true, so a fault at any depth refuses the whole configuration.
    void fault(const std::string& at, const char* expected, const nlohmann::json& found) {
        faults_.add(file_, at, fmt::format("expected {}, found {}", expected, found.type_name()));
        ok_ = false;
    }

    const std::string& file_;
    engine::ContentFaults& faults_;
    bool ok_ = true;
};

nlohmann::ordered_json toJson(const AdsIds& ids) {
    // ordered_json keeps the order of insertion, where plain json would sort the members by name.
    return {{"weight", ids.weight}, {"adsIds", ids.adsIds}};
}

nlohmann::ordered_json toJson(const AdsData& data) {
    return {{"key", data.key},
            {"appid", data.appid},
            {"bannerAds", toJson(data.bannerAds)},
            {"interstitialAds", toJson(data.interstitialAds)},
            {"rewardedVideoAds", toJson(data.rewardedVideoAds)},
            {"nativeAds", toJson(data.nativeAds)},
            {"splashAds", toJson(data.splashAds)}};
}

}  // namespace

std::string AdsConfig::ToJson() const {
    // Made an array explicitly, so a configuration without networks writes [] and not null.
    nlohmann::ordered_json networks = nlohmann::ordered_json::array();
    for (const AdsData& data : adsDatas) {
        networks.push_back(toJson(data));
    }
    const nlohmann::ordered_json document = {{"version", version}, {"adsDatas", networks}};
    // -1 asks for the one-line form and false leaves non-ASCII text unescaped. With replace,
    // invalid UTF-8 becomes U+FFFD; the default handler would throw.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<AdsConfig> AdsConfig::FromJson(std::string_view text, const std::string& file,
                                             engine::ContentFaults& faults, std::string_view at) {
    const std::optional<nlohmann::json> parsed =
        utils::parseJsonText<nlohmann::json>(text, file, faults, at);
    if (!parsed) {
        return std::nullopt;
    }
    const nlohmann::json& document = *parsed;
    AdsConfig config;
    Reader reader(file, faults);
    reader.read(document, std::string(at), config);
    // The configuration may be partly filled by now, so it is dropped and not handed out.
    if (!reader.ok()) {
        return std::nullopt;
    }
    return config;
}

}  // namespace torvin::bridge
