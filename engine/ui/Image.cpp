/*
 * Describes an image to the renderer as a single draw item and can size its element to the
 * texture. Both use activeSprite, so a swapped sprite takes effect in drawing and sizing alike.
 */
#include "engine/ui/Image.h"

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UISystem.h"

namespace Engine {

void Image::SetNativeSize() {
    Runtime* rt = Runtime::Current();
    RectTransform* r = rectTransform();
    // A flat colour has no native size, so an empty sprite leaves the element as it is.
    if (rt == nullptr || r == nullptr || activeSprite().empty()) return;
    Vector2 size;
    // The size is applied only when the lookup succeeds; for a texture that is not known, the
    // present size stays.
    if (rt->System<UISystem>().TextureSize(activeSprite(), size)) r->sizeDelta = size;
}

void Image::AppendDrawItems(const RectTransform::Layout& layout, float groupAlpha, std::vector<UIDrawItem>& out) const {
    // The shared quad, colour and scale come first; the fields below add what is particular to an
    // image.
    UIDrawItem item = BaseItem(layout, groupAlpha);
    item.kind = UIDrawItem::Kind::Image;
    item.texture = activeSprite();
    item.imageType = type;
    item.border = border;
    item.fillMethod = fillMethod;
    // Clamped in the item alone, so a `fillAmount` of 1.3 draws as full while the field keeps its
    // value.
    item.fillAmount = Mathf::Clamp01(fillAmount);
    item.fillOrigin = fillOrigin;
    item.fillClockwise = fillClockwise;
    item.preserveAspect = preserveAspect;
    // An item is added even for an empty texture, which is how a flat colour gets drawn.
    out.push_back(std::move(item));
}

}  // namespace Engine

AERO_ENUM(Engine::Image::Type, {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
AERO_ENUM(Engine::Image::FillMethod,
          {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});

AERO_TYPE(Engine::Image, "Engine.Image", Engine::Graphic) {
    t.Field("sprite", &Engine::Image::sprite);
    t.Field("type", &Engine::Image::type);
    t.Field("border", &Engine::Image::border);
    t.Field("fillMethod", &Engine::Image::fillMethod);
    t.Field("fillAmount", &Engine::Image::fillAmount);
    t.Field("fillOrigin", &Engine::Image::fillOrigin);
    t.Field("fillClockwise", &Engine::Image::fillClockwise);
    t.Field("preserveAspect", &Engine::Image::preserveAspect);
    t.Operation("SetNativeSize", &Engine::Image::SetNativeSize);
}
