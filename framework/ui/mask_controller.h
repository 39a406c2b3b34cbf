// MaskController: the blocking wait screen, with a caption in the player's language.
//
// It is a two-variant object (LocalizedObject): `cnObject` carries the Chinese caption,
// `enObject` the other one. ShowMask(key) writes the localised text of `key` into the text
// label of the variant that fits the language: the Chinese one when the localisation manager
// exists and reports Chinese, the other one otherwise. An empty key leaves the caption as
// laid out. The hub creates the screen, calls ShowMask, and removes the screen when the wait
// is over.
#pragma once

#include "framework/localization/localized_object.h"

#include <string>

namespace torvin::ui {

class MaskController : public localization::LocalizedObject {
public:
    void ShowMask(const std::string& localizedKey);
};

}  // namespace torvin::ui
