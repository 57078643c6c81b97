#pragma once
// What the renderer reads of an interface: one list per canvas of draw items in draw order.
//
// The interface system rebuilds the lists at the end of every frame (UISystem::DrawLists()); a renderer draws
// the canvases in list order and each canvas's items in item order (later ones on top). Everything is in
// screen pixels of the logical screen, origin bottom-left, y up, except world canvases (see below).
//  - Image: fill `corners` with `colour`, textured with `texture` (a content path, empty = flat) over `uv`.
//    Sliced images keep `border` (canvas units; times `scaleFactor` for pixels) unstretched; filled images
//    show only `fillAmount` of the quad (by `fillMethod` from `fillOrigin`).
//  - RawImage: as an image, with the texture's `uv` rectangle.
//  - Text: lay out `runs` (styled UTF-8 pieces, markup already removed and cut at the visible limit) inside
//    `rect` with `alignment`, wrapping at its width when `wrap`, cutting lines below it when `clipVertical`;
//    `fontSize` and run sizes are already in pixels; `font` is a content path (the default font when empty).
// Rotated elements have `rotation` != 0: draw the quad `corners` (text turned the same way about `rect`'s centre).
// World canvases: coordinates are canvas units on the canvas's plane; `worldMatrix` takes them into the world.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace Engine {

struct UIDrawItem {
    enum class Kind { Image, RawImage, Text };
    Kind kind = Kind::Image;
    Ref<GameObject> object;

    // Bottom-left, top-left, top-right, bottom-right.
    Vector2 corners[4];
    // Bounding box of the corners.
    Rect rect;
    // Counter-clockwise degrees.
    float rotation = 0;
    // Graphic colour x selectable tint x canvas-group alpha.
    Colour colour = Colour::White();
    float scaleFactor = 1;
    // Inside a mask: draw only what falls in `clipRect` (screen pixels).
    bool clipped = false;
    Rect clipRect;

    // Image and raw image.
    std::string texture;
    Rect uv{0, 0, 1, 1};
    Image::Type imageType = Image::Type::Simple;
    Vector4 border;
    Image::FillMethod fillMethod = Image::FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Text.
    std::string text;
    std::vector<UITextRun> runs;
    std::string font;
    float fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool clipVertical = true;
    float lineSpacing = 1;
};

struct UICanvasDrawList {
    Ref<Canvas> canvas;
    Canvas::RenderMode renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    float scaleFactor = 1;
    // Screen pixels for screen canvases.
    Vector2 size;
    // World canvases only: canvas units to world space.
    Matrix4x4 worldMatrix = Matrix4x4::Identity();
    std::vector<UIDrawItem> items;
};

}  // namespace Engine
