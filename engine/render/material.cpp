// The Material record. As a record it is also a file of its own (see record_asset.h):
//   {"record": "Material", "fields": {"color": "#ffd24d", "lit": true}}
#include "engine/render/material.h"

#include "engine/content/registration.h"

namespace engine {
namespace {

const auto registered = registerRecord<Material>("Material")
                            .field("color", &Material::m_color)
                            .field("lit", &Material::m_lit);

}  // namespace
}  // namespace engine
