// Plain records as assets: a JSON file of one registered record type.
//
//   {"record": "GameSettings", "fields": {"gameId": "stravo", ...}}
//
// Every record type registered with `registerRecord<T>` can be loaded this way, so a field
// `std::shared_ptr<const GameSettings>` names such a file by path. A field of a base type
// accepts a file of any registered kind derived from it (`inherits<Base>()`): a field
// `std::shared_ptr<const Item>` loads a file whose "record" is "ItemPurchasable".
// registration.h calls these; nothing else needs to.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

namespace engine {
namespace detail {

void registerRecordAssetType(std::type_index type, std::string name,
                             std::function<std::shared_ptr<void>()> make);
void registerRecordBase(std::type_index type, std::type_index base,
                        std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)> toBase);

}  // namespace detail

template <class T>
void registerRecordAsset(std::string name) {
    std::function<std::shared_ptr<void>()> make;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }
    detail::registerRecordAssetType(typeid(T), std::move(name), std::move(make));
}

template <class T, class Base>
void registerRecordBase() {
    detail::registerRecordBase(typeid(T), typeid(Base), [](const std::shared_ptr<void>& object) {
        return std::static_pointer_cast<void>(
            std::static_pointer_cast<Base>(std::static_pointer_cast<T>(object)));
    });
}

}  // namespace engine
