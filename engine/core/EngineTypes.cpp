// Registration of the engine's own object types and the operations scenes bind to them.
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Engine {
namespace {
// Free functions put the target object in the first parameter, followed by the argument a scene
// supplies.
void SetActiveOp(GameObject& go, bool value) { go.SetActive(value); }
void SetEnabledOp(Component& c, bool value) { c.SetEnabled(value); }
}  // namespace
}  // namespace Engine

using namespace Engine;

// Engine::Object names itself in the third place, where the lines below name a different type. The
// empty body adds no operations.
AERO_TYPE(Engine::Object, "Engine.Object", Engine::Object) {}
// Operation receives the text name that goes with the function.
AERO_TYPE(Engine::GameObject, "Engine.GameObject", Engine::Object) { t.Operation("SetActive", &SetActiveOp); }
AERO_TYPE(Engine::Component, "Engine.Component", Engine::Object) { t.Operation("SetEnabled", &SetEnabledOp); }
AERO_TYPE(Engine::Transform, "Engine.Transform", Engine::Component) {}
AERO_TYPE(Engine::Asset, "Engine.Asset", Engine::Object) {}
AERO_TYPE(Engine::Template, "Engine.Template", Engine::Asset) {}
