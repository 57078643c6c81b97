/*
 * Registers the fit modes and the two per-axis settings, so each axis can be fitted independently
 * of the other.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/TypeRegistration.h"

AERO_ENUM(Engine::ContentSizeFitter::FitMode, {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});

AERO_TYPE(Engine::ContentSizeFitter, "Engine.ContentSizeFitter", Engine::Component) {
    t.Field("horizontalFit", &Engine::ContentSizeFitter::horizontalFit);
    t.Field("verticalFit", &Engine::ContentSizeFitter::verticalFit);
}
