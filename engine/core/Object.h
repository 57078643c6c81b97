#pragma once
// Base of everything the engine hands out by weak handle: scene objects, components and assets.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace Engine {

// Shared liveness block: handles keep it, so a destroyed object reads as none wherever it is held.
struct ObjectLife {
    bool alive = true;
    class Object* object = nullptr;
};

// Thrown when a handle to a destroyed or missing object is dereferenced.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return life->alive; }
    const std::shared_ptr<ObjectLife>& Life() const { return life; }
    int64_t InstanceId() const { return instanceId; }

    virtual std::string GetName() const { return name; }
    virtual void SetName(const std::string& value) { name = value; }
    // Full dotted type name as registered ("Game.Core.GlobalVariables"), or the C++ name when unregistered.
    std::string TypeName() const;

    // Deferred destroy (end of frame) of a scene object with its subtree, a component or an asset.
    static void Destroy(Object* object);
    // Deferred destroy after a delay in scaled seconds; engine-owned, so it outlives the caller.
    static void Destroy(Object* object, float seconds);
    static void DestroyImmediate(Object* object);

protected:
    friend class ObjectLifecycle;
    void MarkDead() { life->alive = false; }
    std::string name;

private:
    std::shared_ptr<ObjectLife> life;
    int64_t instanceId;
};

}  // namespace Engine
