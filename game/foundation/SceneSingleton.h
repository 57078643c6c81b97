#pragma once
// Scene singletons: a manager or screen that exists once and is reached through its type.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Finds.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistry.h"

namespace Foundation {

namespace Detail {
// Full dotted type name of T as registered, for the object a missing singleton gets created on.
template <typename T>
std::string SingletonObjectName() {
    if (const Engine::TypeInfo* info = Engine::TypeRegistry::Global().Find(std::type_index(typeid(T)))) return info->name;
    return typeid(T).name();
}

// One stored instance per (T, Tag) and the creation step the bases share.
template <typename T, typename Tag>
struct SingletonSlot {
    static Engine::Ref<T>& Stored() { return Engine::RuntimeStatic<Engine::Ref<T>, SingletonSlot>(); }
    // The stored live instance, else the first one found in the loaded scenes (never creates).
    static T* Find() {
        if (T* stored = Stored().Get()) return stored;
        if (T* found = Engine::FindObjectOfType<T>()) {
            Stored() = found;
            return found;
        }
        return nullptr;
    }
    // Stores `self` when nothing is stored; a duplicate destroys itself at once. True when `self` stays.
    static bool Claim(T* self) {
        T* stored = Stored().Get();
        if (stored == nullptr) {
            Stored() = self;
            return true;
        }
        if (stored == self) return true;
        Engine::Object::DestroyImmediate(self);
        return false;
    }
};

struct SceneSingletonTag {};
struct NonCreativeSingletonTag {};

}  // namespace Detail

template <typename T>
class SceneSingleton : public Engine::Component {
    using Slot = Detail::SingletonSlot<T, Detail::SceneSingletonTag>;

public:
    // The live instance: stored, else the first found in the loaded scenes, else created on a new object.
    static T* Instance() {
        if (T* found = FindInstance()) return found;
        Engine::Runtime* rt = Engine::Runtime::Current();
        if (rt == nullptr) return nullptr;
        Engine::GameObject* go = rt->CreateGameObject(Detail::SingletonObjectName<T>());
        T* created = go->AddComponent<T>();
        if (!Stored()) Stored() = created;
        return Stored().Get();
    }
    // Steps 1 and 2 of Instance only: never creates (safe while quitting or from optional callers).
    static T* FindInstance() { return Slot::Find(); }

    void Awake() override {
        if (Slot::Claim(static_cast<T*>(this))) Engine::DontDestroyOnLoad(gameObject());
    }

protected:
    static Engine::Ref<T>& Stored() { return Slot::Stored(); }
};

// Lives and dies with its scene: the next one found or created takes its place.
template <typename T>
class DestroyableSceneSingleton : public SceneSingleton<T> {
public:
    void Awake() override { Detail::SingletonSlot<T, Detail::SceneSingletonTag>::Claim(static_cast<T*>(this)); }
};

// Found, never created: Instance is none when no such component is loaded.
template <typename T>
class NonCreativeSceneSingleton : public Engine::Component {
    using Slot = Detail::SingletonSlot<T, Detail::NonCreativeSingletonTag>;

public:
    static T* Instance() { return Slot::Find(); }

    void Awake() override {
        if (Slot::Claim(static_cast<T*>(this))) Engine::DontDestroyOnLoad(gameObject());
    }

protected:
    static Engine::Ref<T>& Stored() { return Slot::Stored(); }
};

}  // namespace Foundation
