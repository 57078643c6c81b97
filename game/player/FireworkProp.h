#pragma once
// A firework's shared behaviour: after its delay it hides its burnt-out part and stops moving.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"

class FireworkProp : public Engine::Component {
public:
    void Start() override;

    // Game seconds from the first frame to the burn-out.
    float delay() const { return delaySeconds; }
    // Name of the object hidden at the burn-out.
    const std::string& hiddenName() const { return hidden; }
    // The object hidden at the burn-out: the first active one of that name below the prop, else anywhere.
    Engine::GameObject* FindHidden() const;

    Engine::Ref<Engine::Rigidbody> rig;
    Engine::Ref<Engine::ConstantForce> cf;
    // A scene point authored with the prop; nothing reads it.
    Engine::Ref<Engine::Transform> IsKinematic;

protected:
    FireworkProp(float delay, std::string hiddenName) : delaySeconds(delay), hidden(std::move(hiddenName)) {}

private:
    Engine::Routine BurnOut();
    float delaySeconds;
    std::string hidden;
};
