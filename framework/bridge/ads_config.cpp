#include "framework/bridge/ads_config.h"

#include "engine/content/registration.h"

namespace torvin::bridge {
namespace {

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

}  // namespace
}  // namespace torvin::bridge
