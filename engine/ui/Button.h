#pragma once
// A push button: a click (pointer up over it after a press on it) runs its scene-bound and code listeners.
#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    SceneEvent<> onClick;

    // A click from code: runs both the scene-bound calls and the code listeners, when active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace Engine
