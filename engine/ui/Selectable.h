#pragma once
// Base of the interactive widgets: interactable flag, press and hover state, and the tint or sprite swap that shows it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace Engine {

struct ColorBlock {
    Colour normalColor{1, 1, 1, 1};
    Colour highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Colour pressedColor{0.784f, 0.784f, 0.784f, 1};
    Colour selectedColor{0.96f, 0.96f, 0.96f, 1};
    Colour disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    std::string highlightedSprite;
    std::string pressedSprite;
    std::string selectedSprite;
    std::string disabledSprite;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;

    // The flag and every canvas group above.
    bool IsInteractable() const;
    void SetInteractable(bool value) { interactable = value; }
    bool IsPressed() const { return pointerDown && pointerInside; }
    bool isPointerDown() const { return pointerDown; }
    SelectionState currentSelectionState() const;
    // Puts the state's tint or sprite on the target graphic (the layout pass calls it every frame with what
    // the canvas groups above allow).
    void ApplyVisuals();
    void ApplyVisuals(bool groupsInteractable);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    SelectionState StateFor(bool canInteract) const;
    bool pointerDown = false;
    bool pointerInside = false;
};

}  // namespace Engine
