#include "framework/spread/spread_config.h"

#include "engine/content/registration.h"

namespace torvin::spread {
namespace {

const auto registeredSpread = engine::registerRecord<SpreadConfig>("SpreadConfig")
                                  .field("zhName", &SpreadConfig::zhName)
                                  .field("enName", &SpreadConfig::enName)
                                  .field("appId", &SpreadConfig::appId)
                                  .field("iconUrl", &SpreadConfig::iconUrl)
                                  .field("converZhUrl", &SpreadConfig::converZhUrl)
                                  .field("converEnUrl", &SpreadConfig::converEnUrl)
                                  .field("marketUrl", &SpreadConfig::marketUrl)
                                  .field("marketWebUrl", &SpreadConfig::marketWebUrl)
                                  .field("step", &SpreadConfig::step);

const auto registeredMarket = engine::registerRecord<MarketInfo>("MarketInfo")
                                  .field("marketId", &MarketInfo::marketId)
                                  .field("marketPackage", &MarketInfo::marketPackage)
                                  .field("marketUrl", &MarketInfo::marketUrl)
                                  .field("marketWebUrl", &MarketInfo::marketWebUrl);

}  // namespace
}  // namespace torvin::spread
