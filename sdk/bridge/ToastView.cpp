/*
 * Polls the Java side for its current toast each LateUpdate and mirrors it onto a panel and label;
 * it keeps no timer.
 */
#include "sdk/bridge/ToastView.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "sdk/bridge/JavaVm.h"

namespace Sdk::Bridge {

void ToastView::LateUpdate() {
    Engine::GameObject* shown = panel.Get();
    if (shown == nullptr) return;
    std::optional<JavaVm::Toast> toast = JavaVm::Get().ShowingToast();
    // SetActive is called only when the state changes, not again on each frame of the same toast.
    if (shown->activeSelf() != toast.has_value()) shown->SetActive(toast.has_value());
    if (!toast) return;
    if (Engine::Text* text = label.Get()) text->SetText(toast->text);
}

}  // namespace Sdk::Bridge

using Sdk::Bridge::ToastView;
AERO_TYPE(Sdk::Bridge::ToastView, "Sdk.Bridge.ToastView", Engine::Component) {
    t.Field("panel", &ToastView::panel);
    t.Field("label", &ToastView::label);
}
