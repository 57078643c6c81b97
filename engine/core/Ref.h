/*
 * Pairs a raw pointer with a shared life block taken from the target object. Liveness is read from
 * the block, so testing a handle does not touch the object's own memory, which may be freed by
 * then. Equality between handles and hashing use the block's address, which stays the same after
 * the object dies, so a handle used as a hash key can still be found.
 */
#pragma once
// Weak handle to an engine object: tests false once the object is destroyed.
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace Engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        // Only a live handle is converted; a dead one becomes an empty handle and loses its
        // identity.
        if (other) {
            ptr = static_cast<T*>(other.Get());
            life = other.LifeBlock();
        }
    }

    // Clears first, so a null target, or one that is not an Object, leaves the handle empty.
    void Reset(T* target = nullptr) {
        ptr = nullptr;
        life.reset();
        if (target == nullptr) return;
        if (const Object* obj = ObjectOf(target)) {
            ptr = target;
            life = obj->Life();
        }
    }

    bool IsAlive() const { return ptr != nullptr && life && life->alive; }
    explicit operator bool() const { return IsAlive(); }
    // The target, or nullptr when it is gone.
    T* Get() const { return IsAlive() ? ptr : nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    const std::shared_ptr<ObjectLife>& LifeBlock() const { return life; }

    // Identity: two handles are equal when they were taken of the same object; a dead one equals none.
    template <typename U>
    bool operator==(const Ref<U>& other) const { return IdentityOf() == other.IdentityOf(); }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }
    // A dead handle yields null here, so it matches a null pointer and no other.
    bool operator==(const T* other) const { return Get() == other; }
    const void* IdentityOf() const { return life.get(); }

    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    // A type not derived from Object, such as an interface, needs the runtime cast and must
    // therefore be polymorphic; the result is null when the instance is no Object.
    static const Object* ObjectOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(target);
        } else {
            return dynamic_cast<const Object*>(target);
        }
    }
    T& Deref() const {
        if (!IsAlive()) throw MissingReferenceError("The object of type '" + std::string(typeid(T).name()) +
                                                    "' has been destroyed but you are still trying to access it.");
        return *ptr;
    }

    T* ptr = nullptr;
    std::shared_ptr<ObjectLife> life;
};

}  // namespace Engine

template <typename T>
struct std::hash<Engine::Ref<T>> {
    size_t operator()(const Engine::Ref<T>& ref) const noexcept { return std::hash<const void*>()(ref.IdentityOf()); }
};
