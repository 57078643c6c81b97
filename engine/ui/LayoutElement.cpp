/*
 * Registers the element's ignore flag and six sizes as named fields, each under its member's own
 * name; LayoutGroup::Collect reads the same members directly while the component is enabled.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Engine::LayoutElement, "Engine.LayoutElement", Engine::Component) {
    t.Field("ignoreLayout", &Engine::LayoutElement::ignoreLayout);
    t.Field("minWidth", &Engine::LayoutElement::minWidth);
    t.Field("minHeight", &Engine::LayoutElement::minHeight);
    t.Field("preferredWidth", &Engine::LayoutElement::preferredWidth);
    t.Field("preferredHeight", &Engine::LayoutElement::preferredHeight);
    t.Field("flexibleWidth", &Engine::LayoutElement::flexibleWidth);
    t.Field("flexibleHeight", &Engine::LayoutElement::flexibleHeight);
}
