#pragma once
// One entry of the catalogue browser's list: an aircraft's name and picture, its lock badge, or its reason
// for being unavailable here.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/Aircraft.h"
#include "game/foundation/EventChannel.h"

namespace Game::UI {

class AircraftSelectOption : public Engine::Component, public Engine::IPointerClickHandler {
public:
    static constexpr float PictureHeight = 130;
    using Callback = std::function<void(const Foundation::Data::Aircraft&)>;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    // Fills the entry; a selectable one calls `callback` (owned by `owner`) whenever it is selected, and the
    // default one selects itself at once.
    void Set(const Foundation::Data::Aircraft& entry, const Engine::Object* owner, Callback callback, bool selectable,
             bool forcedUnlocked, const std::string& reason, bool isDefault);
    void Select();
    void Deselect();
    void UpdateLocked();
    bool isSelected() const { return isSelectedNow; }
    const Foundation::Data::Aircraft& aircraft() const { return entry; }

    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::Image> planeImage;
    Engine::Ref<Foundation::Events::EventChannel> OnSelect;
    // Sprites of the entry's backing when selected and when not.
    std::string selected;
    std::string normal;
    Engine::Ref<Engine::GameObject> locked;
    Engine::Ref<Engine::GameObject> unavailable;
    bool isForcedUnlocked = false;
    bool isUnavailable = false;
    Engine::Event<const Foundation::Data::Aircraft&> Selected;
    float selectedTime = 0;
    std::string unavailablityReason;
    bool unlocked = false;

private:
    Foundation::Data::Aircraft entry;
    bool isSelectedNow = false;
    Engine::Ref<Foundation::Events::EventChannel> subscribedTo;
};

}  // namespace Game::UI
