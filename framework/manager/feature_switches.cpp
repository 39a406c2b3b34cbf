/*
 * Searches by the query's interface, so callers need not know the hub's class.
 */
#include "framework/manager/feature_switches.h"

#include "engine/scene/runtime.h"

namespace torvin::manager {

const FeatureSwitches* FeatureSwitches::find(const engine::Runtime& runtime) {
    return runtime.findFirst<FeatureSwitches>();
}

}  // namespace torvin::manager
