/*
 * Passes the pointer events of an object on to the matching entries in `triggers`, then to the
 * code listeners of `onEvent`. Entry finds or adds the callback for an event, and Fire is the
 * common path behind the handler methods.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/TypeRegistration.h"

namespace Engine {

const char* PointerEventTypeName(PointerEventType type) {
    switch (type) {
        case PointerEventType::PointerEnter: return "PointerEnter";
        case PointerEventType::PointerExit: return "PointerExit";
        case PointerEventType::PointerDown: return "PointerDown";
        case PointerEventType::PointerUp: return "PointerUp";
        case PointerEventType::PointerClick: return "PointerClick";
        case PointerEventType::InitializePotentialDrag: return "InitializePotentialDrag";
        case PointerEventType::BeginDrag: return "BeginDrag";
        case PointerEventType::Drag: return "Drag";
        case PointerEventType::EndDrag: return "EndDrag";
    }
    // Reached just for a value outside the enumeration, such as a cast number.
    return "?";
}

// The reference points into `triggers`, so it holds only until the list grows or is otherwise
// changed; fetch it again after adding entries.
SceneEvent<>& EventTrigger::Entry(PointerEventType type) {
    for (auto& e : triggers)
        if (e.eventID == type) return e.callback;
    triggers.push_back(EventTriggerEntry{type, {}});
    return triggers.back().callback;
}

void EventTrigger::Fire(PointerEventType type, const PointerEventData& e) {
    // Entries are looked up by index: a call may add entries (and move the list).
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) {
            // A copy is invoked because the call may reallocate the list and destroy the callback
            // while it is running. Several entries for the same event all run, in list order.
            SceneEvent<> copy = triggers[i].callback;
            copy.Invoke();
        }
    onEvent.Raise(type, e);
}

}  // namespace Engine

AERO_ENUM(Engine::PointerEventType, {{"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
                                     {"PointerClick", 4}, {"InitializePotentialDrag", 5}, {"BeginDrag", 6},
                                     {"Drag", 7}, {"EndDrag", 8}});

AERO_RECORD(Engine::EventTriggerEntry, "Engine.EventTriggerEntry") {
    t.Field("eventID", &Engine::EventTriggerEntry::eventID);
    t.Field("callback", &Engine::EventTriggerEntry::callback);
}

AERO_TYPE(Engine::EventTrigger, "Engine.EventTrigger", Engine::Component) {
    t.Field("triggers", &Engine::EventTrigger::triggers);
}
