/*
 * Trigger contacts maintain a list of controllable components nearby, and about once a second
 * Update decides from it whether the enter button shows. The button needs one listed vehicle that
 * is both close enough and among the unlocked planes. Reads go through vehicles(), which first
 * drops entries whose component no longer exists.
 */
#include "game/player/VehicleChecker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Collider.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/player/CharacterControlInterface.h"

namespace Game::Core {

namespace {
// The controllable on the collider's very object, if any.
Engine::Component* ControllableOn(Engine::Collider* collider) {
    if (collider == nullptr || collider->gameObject() == nullptr) return nullptr;
    // Only this object's own components are searched, not its parents; the first controllable
    // found stands for the object.
    for (auto& c : collider->gameObject()->AllComponents())
        if (VehicleChecker::AsControllable(c.get()) != nullptr) return c.get();
    return nullptr;
}
}  // namespace

Game::Control::IControllable* VehicleChecker::AsControllable(Engine::Component* c) {
    // A cast across to an interface that Component itself need not implement; it gives null for a
    // null pointer or for a component that is not controllable.
    return dynamic_cast<Game::Control::IControllable*>(c);
}

std::vector<Engine::Ref<Engine::Component>>& VehicleChecker::vehicles() {
    // A destroyed component leaves an empty reference behind, which would otherwise keep the list
    // from ever counting as empty.
    std::erase_if(_vehicles, [](const Engine::Ref<Engine::Component>& v) { return !v; });
    return _vehicles;
}

bool VehicleChecker::Contains(Engine::Component* c) {
    auto& list = vehicles();
    return std::any_of(list.begin(), list.end(), [c](const Engine::Ref<Engine::Component>& v) { return v.Get() == c; });
}

void VehicleChecker::OnTriggerEnter(Engine::Collider* other) {
    Engine::Component* vehicle = ControllableOn(other);
    // A non-null vehicle implies a non-null collider, so the tag can be read here. The test is for
    // a substring: a tag such as "Player2" is kept out as well.
    if (vehicle == nullptr || other->gameObject()->tag().find("Player") != std::string::npos) return;
    // Keeps each vehicle in the list once, however often its object enters.
    if (Contains(vehicle)) return;
    _vehicles.emplace_back(vehicle);
}

void VehicleChecker::OnTriggerExit(Engine::Collider* other) {
    Engine::Component* vehicle = ControllableOn(other);
    if (vehicle == nullptr) return;
    std::erase_if(_vehicles, [vehicle](const Engine::Ref<Engine::Component>& v) { return v.Get() == vehicle; });
}

void VehicleChecker::Update() {
    const float now = GlobalVariables::time();
    // Limits the check to once per second of this clock, so the button can lag behind a change by
    // about that long.
    if (now - lastTime < 1) return;
    lastTime = now;
    auto* screen = Game::UI::CharacterControlInterface::FindInstance();
    Engine::GameObject* button = screen != nullptr && screen->entervehicle ? screen->entervehicle->gameObject() : nullptr;
    auto show = [button](bool on) {
        if (button != nullptr) button->SetActive(on);
    };
    auto& list = vehicles();
    if (list.empty()) {
        show(false);
        return;
    }
    // A reference, not a copy; it is only read during this pass.
    const auto& owned = Foundation::SaveData::instance()->unlockedPlanes();
    for (auto& entry : list) {
        Engine::Component* vehicle = entry.Get();
        Game::Control::IControllable* controllable = AsControllable(vehicle);
        if (controllable == nullptr) continue;
        float d = Engine::Vector3::Distance(transform()->position(), vehicle->transform()->position());
        // The distance must be strictly below the limit, and the controllable's name must match an
        // unlocked entry exactly.
        if (d < distance && std::find(owned.begin(), owned.end(), controllable->name()) != owned.end()) {
            show(true);
            return;
        }
        // Only provisional: a later entry that qualifies shows the button again within the same
        // pass, so one match anywhere in the list is enough.
        show(false);
    }
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::VehicleChecker, "Game.Core.VehicleChecker", Engine::Component) {
    t.Field("lastTime", &Game::Core::VehicleChecker::lastTime);
}
