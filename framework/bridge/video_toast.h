// The toast of a payment's outcome (a rewarded video, a currency): the localised text of `key`,
// raised through GameEvent::ToastPoped, only when someone listens and the localisation manager
// exists.
#pragma once

#include <string_view>

namespace torvin::bridge {

void PopVideoToast(std::string_view key);

}  // namespace torvin::bridge
