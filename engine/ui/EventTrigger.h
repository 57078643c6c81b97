#pragma once
// Pointer events of its object as scene-bound calls (and code listeners), without a component of one's own.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

struct EventTriggerEntry {
    PointerEventType eventID = PointerEventType::PointerClick;
    SceneEvent<> callback;
};

class EventTrigger : public Component, public IPointerEnterHandler, public IPointerExitHandler,
                     public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                     public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    bool IsBehaviour() const override { return false; }

    std::vector<EventTriggerEntry> triggers;
    // Every event this trigger receives, with its data (run-time listeners).
    Event<PointerEventType, const PointerEventData&> onEvent;

    // The callback of the first entry for this event, added when there is none.
    SceneEvent<>& Entry(PointerEventType type);

    void OnPointerEnter(PointerEventData& e) override { Fire(PointerEventType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(PointerEventType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(PointerEventType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(PointerEventType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(PointerEventType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(PointerEventType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(PointerEventType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(PointerEventType::EndDrag, e); }

private:
    void Fire(PointerEventType type, const PointerEventData& e);
};

}  // namespace Engine
