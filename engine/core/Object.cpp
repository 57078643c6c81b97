/*
 * Gives each engine object a unique id and a shared life block that outlives it, so holders of the
 * block can see that it died. The static destroy calls go to the current Runtime and do nothing
 * without one.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
std::atomic<int64_t> nextInstanceId{1};
}

Object::Object() : life(std::make_shared<ObjectLife>()), instanceId(nextInstanceId++) { life->object = this; }

Object::~Object() {
    life->alive = false;
    life->object = nullptr;
}

// The fallback uses typeid on *this, which names the most derived type.
std::string Object::TypeName() const {
    if (const TypeInfo* info = TypeRegistry::Global().FindFor(*this)) return info->name;
    return typeid(*this).name();
}

void Object::Destroy(Object* object) {
    if (Runtime* rt = Runtime::Current()) rt->Destroy(object);
}

void Object::Destroy(Object* object, float seconds) {
    if (Runtime* rt = Runtime::Current()) rt->Destroy(object, seconds);
}

void Object::DestroyImmediate(Object* object) {
    if (Runtime* rt = Runtime::Current()) rt->DestroyImmediate(object);
}

}  // namespace Engine
