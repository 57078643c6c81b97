/*
 * Draws a texture region as a single item built on the graphic's base item, and can fit the
 * element to the texture's size.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UISystem.h"

namespace Engine {

// Scales by the UV part: a 256 x 128 texture with a UV width of 0.5 gives 128 x 128. This is the
// element's final size only where its anchors coincide, since layout adds the anchor span.
void RawImage::SetNativeSize() {
    Runtime* rt = Runtime::Current();
    RectTransform* r = rectTransform();
    if (rt == nullptr || r == nullptr || texture.empty()) return;
    Vector2 size;
    if (rt->System<UISystem>().TextureSize(texture, size))
        r->sizeDelta = Vector2{size.x * uvRect.width, size.y * uvRect.height};
}

void RawImage::AppendDrawItems(const RectTransform::Layout& layout, float groupAlpha, std::vector<UIDrawItem>& out) const {
    UIDrawItem item = BaseItem(layout, groupAlpha);
    item.kind = UIDrawItem::Kind::RawImage;
    item.texture = texture;
    item.uv = uvRect;
    out.push_back(std::move(item));
}

}  // namespace Engine

AERO_TYPE(Engine::RawImage, "Engine.RawImage", Engine::Graphic) {
    t.Field("texture", &Engine::RawImage::texture);
    t.Field("uvRect", &Engine::RawImage::uvRect);
    t.Operation("SetNativeSize", &Engine::RawImage::SetNativeSize);
}
