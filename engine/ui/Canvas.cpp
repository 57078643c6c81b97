/*
 * Registers canvases with the interface module and works out how canvas units map to screen
 * pixels. Scale and size come from the outermost enabled canvas and its scaler, so a nested canvas
 * shares its root's units. RootLayout builds on both to give the rectangle and matrix from which
 * the elements below are laid out.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"

namespace Engine {

void Canvas::OnEnable() {
    if (Runtime* rt = Runtime::Current()) rt->System<UISystem>().Register(this);
}

void Canvas::OnDisable() {
    // FindSystem can return null, and then there is nothing to unregister from.
    if (Runtime* rt = Runtime::Current())
        if (auto* ui = rt->FindSystem<UISystem>()) ui->Unregister(this);
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root == nullptr) root = this;
    if (root->renderMode == RenderMode::WorldSpace) return 1;
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (scaler == nullptr || !scaler->enabled()) return 1;
    Runtime* rt = Runtime::Current();
    // With no runtime there is no screen to measure, so the scaler's plain factor stands in.
    if (rt == nullptr) return scaler->scaleFactor;
    return scaler->ComputeScaleFactor(UISystem::ScreenSize(*rt), rt->device().Dpi());
}

Vector2 Canvas::size() const {
    Runtime* rt = Runtime::Current();
    Vector2 screen = rt != nullptr ? UISystem::ScreenSize(*rt) : Vector2{};
    float s = scaleFactor();
    // A 1920x1080 screen at a factor of 1.5 gives 1280x720 units. A factor of zero or less leaves
    // the size in pixels.
    return s > 0 ? screen / s : screen;
}

// Disabled canvases above are passed over, so switching a parent canvas off can turn this one into
// a root.
bool Canvas::isRootCanvas() const {
    for (Transform* p = transform()->parent(); p != nullptr; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c != nullptr && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* found = this;
    // The walk does not stop at the first canvas it meets: the last enabled one found is the
    // outermost. With none above, the result is this canvas itself.
    for (Transform* p = transform()->parent(); p != nullptr; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c != nullptr && c->enabled()) found = c;
    return const_cast<Canvas*>(found);
}

RectTransform::Layout Canvas::RootLayout() const {
    RectTransform::Layout l;
    l.canvas = const_cast<Canvas*>(this);
    l.valid = true;
    if (!isRootCanvas()) {
        // A nested canvas is laid out as an ordinary element of its parent.
        if (auto* r = GetComponent<RectTransform>()) return r->ComputeLayout();
    }
    if (renderMode == RenderMode::WorldSpace) {
        // World canvases keep their authored rectangle, in their own units.
        auto* r = GetComponent<RectTransform>();
        Vector2 sz = r != nullptr ? r->sizeDelta : Vector2{100, 100};
        Vector2 pv = r != nullptr ? r->pivot : Vector2{0.5f, 0.5f};
        l.rect = Rect(Vector2{-pv.x * sz.x, -pv.y * sz.y}, sz);
        l.scaleFactor = 1;
        return l;
    }
    float s = scaleFactor();
    Vector2 sz = size();
    l.scaleFactor = s;
    l.rect = Rect(sz * -0.5f, sz);
    // Scales first, then moves the centred origin to the middle of the screen. With 1280x720 units
    // at 1.5, the left edge at -640 becomes -960 and, after adding 960, lands on pixel 0.
    l.toScreen = UIMatrix::Translate(sz * (0.5f * s)) * UIMatrix::Scale({s, s});
    return l;
}

}  // namespace Engine

AERO_ENUM(Engine::Canvas::RenderMode,
          {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});

AERO_TYPE(Engine::Canvas, "Engine.Canvas", Engine::Component) {
    t.Field("renderMode", &Engine::Canvas::renderMode);
    t.Field("sortingOrder", &Engine::Canvas::sortingOrder);
    t.Field("overrideSorting", &Engine::Canvas::overrideSorting);
    t.Field("planeDistance", &Engine::Canvas::planeDistance);
}
