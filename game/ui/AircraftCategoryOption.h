#pragma once
// A category tab of the catalogue browser: selecting it deselects the others and lists its category.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/ui/EventHandlers.h"
#include "game/foundation/AircraftCategory.h"
#include "game/foundation/EventChannel.h"

namespace Game::UI {

class AircraftCategoryOption : public Engine::Component, public Engine::IPointerClickHandler {
public:
    using AircraftCategory = Game::UI::AircraftCategory;
    static constexpr float SelectedHeight = 90;
    static constexpr float DefaultHeight = 60;
    // A tab ignores deselection this long after its own selection.
    static constexpr float DeselectGuardSeconds = 0.1f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    void Select();
    void Deselect();
    bool isSelected() const { return selected; }

    Engine::Ref<Foundation::Events::EventChannel> OnSelect;
    AircraftCategory aircraftCategory = AircraftCategory::ShortHaul;
    Engine::Colour selectedColor = Engine::Colour::White();
    Engine::Colour defaultColor = Engine::Colour::White();
    Engine::Event<AircraftCategory> Selected;
    float selectedTime = 0;

private:
    void SetLook(float height, const Engine::Colour& colour);
    bool selected = false;
    // The channel Deselect was subscribed to, for the unsubscription.
    Engine::Ref<Foundation::Events::EventChannel> subscribedTo;
};

}  // namespace Game::UI
