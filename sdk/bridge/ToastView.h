#pragma once
// Draws the toast the device's Java side would be showing, over everything, until its time is up.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace Sdk::Bridge {

class ToastView : public Engine::Component {
public:
    void LateUpdate() override;

    Engine::Ref<Engine::GameObject> panel;
    Engine::Ref<Engine::Text> label;
};

}  // namespace Sdk::Bridge
