// How a component or record type registers itself, once, in its own source file (in an
// unnamed namespace; the variable only exists to run the registration at start-up). The
// game's magazine and shooting enemy register so:
//
// clang-format off
//   const auto registered = engine::registerComponent<GunMagazine>("GunMagazine")
//       .field("m_size", &GunMagazine::m_size)
//       .field("m_countOfBullets", &GunMagazine::m_countOfBullets)
//       .operation("RemoveBullet", &GunMagazine::RemoveBullet)
//       .operation("Reload", &GunMagazine::Reload);
//
//   const auto registered = engine::registerComponent<ShootingEnemy>("ShootingEnemy")
//       .inherits<Enemy>()
//       .field("m_shootingInterval", &ShootingEnemy::m_shootingInterval)
//       .validate(&ShootingEnemy::OnValidate);
// clang-format on
//
// Fields are named as the content files name them; a float or vector field may also name
// a rule its numbers keep (`.field("radius", &Ball::m_radius, NumberRule::Finite)`).
// Operations are what messages, delayed calls and buttons bound in layouts can call by name:
// a member function that returns nothing and takes no argument, or one int, float, string or
// object argument. `inherits<Base>()` takes the base type's fields, operations and
// validation rule first; `validate` names the rule run after the fields are loaded. A name
// is one type's and a type has one name: a registration that breaks this is refused and
// stops the program at start-up (see type_registry.h).
#pragma once

#include "engine/content/codec_for.h"
#include "engine/content/record_asset.h"
#include "engine/scene/component.h"
#include "engine/scene/type_registry.h"

#include <string>
#include <type_traits>

namespace engine {

template <class T>
class Registration {
public:
    static constexpr bool kIsComponent = std::is_base_of_v<Component, T>;

    // Registers T in `registry` (the program's unless a test gives its own).
    explicit Registration(std::string name, TypeRegistry& registry = TypeRegistry::instance())
        : info_(&registry.add(std::move(name), typeid(T), kIsComponent)) {
        if constexpr (kIsComponent) {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                info_->factory = [] { return std::unique_ptr<Component>(new T()); };
            }
        } else if (&registry == &TypeRegistry::instance() && registry.holds(*info_)) {
            registerRecordAsset<T>(info_->name);  // a record can also be a file of its own
        }
    }

    template <class M, class C>
    requires std::is_base_of_v<C, T> Registration& field(std::string name, M C::*member) {
        return add(std::move(name), codecFor<M>(), member);
    }

    // A float or vector field whose numbers must also keep `rule` (see NumberRule).
    template <class M, class C>
    requires std::is_base_of_v<C, T> &&
        (std::is_same_v<M, float> || std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> ||
         std::is_same_v<M, glm::vec4>)Registration& field(std::string name, M C::*member,
                                                          NumberRule rule) {
        return add(std::move(name), codecFor<M>(rule), member);
    }

    template <class Base>
    Registration& inherits() {
        static_assert(std::is_base_of_v<Base, T>);
        info_->base = typeid(Base);
        if constexpr (!kIsComponent) {
            registerRecordBase<T, Base>();
        }
        return *this;
    }

    template <class C>
    requires std::is_base_of_v<C, T> Registration& operation(std::string name,
                                                             void (C::*method)()) {
        return add(std::move(name), ArgumentKind::None,
                   [method](T& target, const OperationArgument&) {
                       (target.*method)();
                       return true;
                   });
    }
    template <class C>
    requires std::is_base_of_v<C, T> Registration& operation(std::string name,
                                                             void (C::*method)(int)) {
        return add(std::move(name), ArgumentKind::Int,
                   [method](T& target, const OperationArgument& a) {
                       if (const int* v = std::get_if<int>(&a.value)) {
                           (target.*method)(*v);
                           return true;
                       }
                       return false;
                   });
    }
    template <class C>
    requires std::is_base_of_v<C, T> Registration& operation(std::string name,
                                                             void (C::*method)(float)) {
        return add(std::move(name), ArgumentKind::Float,
                   [method](T& target, const OperationArgument& a) {
                       if (const float* v = std::get_if<float>(&a.value)) {
                           (target.*method)(*v);
                           return true;
                       }
                       if (const int* v = std::get_if<int>(&a.value)) {
                           (target.*method)(static_cast<float>(*v));
                           return true;
                       }
                       return false;
                   });
    }
    template <class C, class S>
    requires std::is_base_of_v<C, T> && std::is_same_v<std::decay_t<S>, std::string> Registration&
    operation(std::string name, void (C::*method)(S)) {
        return add(std::move(name), ArgumentKind::String,
                   [method](T& target, const OperationArgument& a) {
                       if (const std::string* v = std::get_if<std::string>(&a.value)) {
                           (target.*method)(*v);
                           return true;
                       }
                       return false;
                   });
    }
    // An object argument: the method receives the argument cast to its parameter type, or
    // nullptr when the argument is none or of another type.
    template <class C, class O>
    requires std::is_base_of_v<C, T> && std::is_polymorphic_v<O> Registration& operation(
        std::string name, void (C::*method)(O*)) {
        return add(std::move(name), ArgumentKind::Object,
                   [method](T& target, const OperationArgument& a) {
                       O* object = nullptr;
                       if (const auto* handle = std::get_if<Handle<Trackable>>(&a.value)) {
                           object = dynamic_cast<O*>(handle->get());
                       }
                       (target.*method)(object);
                       return true;
                   });
    }

    // The rule run after the fields are loaded.
    template <class C>
    requires std::is_base_of_v<C, T> Registration& validate(void (C::*method)()) {
        info_->validators.push_back([method](void* instance) { (self(instance).*method)(); });
        return *this;
    }

    const TypeInfo& info() const { return *info_; }

private:
    static T& self(void* instance) {
        if constexpr (kIsComponent) {
            return *static_cast<T*>(static_cast<Component*>(instance));
        } else {
            return *static_cast<T*>(instance);
        }
    }

    template <class M, class C>
    Registration& add(std::string name, const FieldCodec& codec, M C::*member) {
        info_->fields.push_back({std::move(name), &codec, [member](void* instance) -> void* {
                                     return &(self(instance).*member);
                                 }});
        return *this;
    }

    template <class Call>
    Registration& add(std::string name, ArgumentKind kind, Call call) {
        info_->operations[std::move(name)] =
            Operation{kind, [call](void* instance, const OperationArgument& argument) {
                          return call(self(instance), argument);
                      }};
        return *this;
    }

    TypeInfo* info_;
};

template <class T>
Registration<T> registerComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "registerComponent takes a component type");
    return Registration<T>(std::move(name));
}

template <class T>
Registration<T> registerRecord(std::string name) {
    static_assert(!std::is_base_of_v<Component, T>, "records are plain values, not components");
    return Registration<T>(std::move(name));
}

}  // namespace engine
