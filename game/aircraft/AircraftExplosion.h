#pragma once
// Decides when an aircraft is lost (a hard impact, slow flight, upside down, a fatal part touching) and plays
// its explosion, which outlives the aircraft.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {
class AudioSource;
class ParticleSystem;
class Rigidbody;
}  // namespace Engine
namespace Foundation {
class AircraftPhysics;
}

namespace Game::Control {

class AircraftExplosion : public Engine::Component {
public:
    // Collider layers: the sea, parts fatal on water, parts fatal on anything else.
    static constexpr int WaterLayer = 4;
    static constexpr int FatalOnWaterLayer = 13;
    static constexpr int FatalLayer = 17;
    static constexpr float MinFlyingSpeed = 5;
    static constexpr float UpsideDownAngle = 20;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;

    // Acts once: effects, notice and the aircraft's destruction at the end of the frame.
    void Explode();
    bool exploded() const { return _exploded; }
    // Whether a contact between a collider on ownLayer and an object on otherLayer destroys the aircraft.
    static bool IsFatalContact(int ownLayer, int otherLayer);

    Engine::Ref<Engine::AudioSource> explosionSFX;
    float destructionForce = 0;
    Engine::Ref<Engine::AudioSource> collisionSound;
    std::vector<Engine::Ref<Engine::ParticleSystem>> explosionVFX;
    Engine::Vector3 deltaForce;
    // Cleared when that contact ends.
    Engine::Ref<Engine::GameObject> lastCollidedObject;
    Engine::Event<> OnAircraftExplosion;
    Engine::Ref<Foundation::AircraftPhysics> physics;
    Engine::Ref<Engine::Rigidbody> rb;

private:
    // This aircraft and the one it last touched, if that one can explode too.
    void ExplodeWithOther();
    void ReportAuthoring();

    bool _exploded = false;
    bool measured = false;
};

}  // namespace Game::Control
