/*
 * Checks how a Material blends, stores and shares its values, and how a MeshRenderer moves from a
 * shared material to a copy of its own. The first two tests use bare materials and need no engine.
 * The last needs a Runtime and a scene to own the renderers, and compares pointers to tell a
 * shared material from a copy.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace Engine;

namespace {

TEST(Material, LerpBlendsValuesAndTakesTexturesAndShaderFromB) {
    Material a, b, out;
    a.colour = Colour::Black();
    b.colour = Colour::White();
    a.shader = "Skybox";
    b.shader = "Skybox/Night";
    a.texture = "textures/day.png";
    b.texture = "textures/night.png";
    a.SetFloat("_Exposure", 1);
    b.SetFloat("_Exposure", 3);
    a.SetColour("_SkyTint", Colour::Red());
    b.SetColour("_SkyTint", Colour::Blue());
    // At a quarter of the way the exposure is 1 + 0.25 * (3 - 1) = 1.5, and red to blue gives 0.75
    // red and 0.25 blue. Names and paths cannot be blended, so b's are taken even this close to a.
    out.Lerp(a, b, 0.25f);
    EXPECT_EQ(out.colour, (Colour{0.25f, 0.25f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(out.GetFloat("_Exposure"), 1.5f);
    EXPECT_EQ(out.GetColour("_SkyTint"), (Colour{0.75f, 0, 0.25f, 1}));
    EXPECT_EQ(out.shader, "Skybox/Night");
    EXPECT_EQ(out.texture, "textures/night.png");
    // Unclamped, t = 2 would carry the exposure on to 5; the clamp stops at b's value, 3.
    out.Lerp(a, b, 2);
    EXPECT_FLOAT_EQ(out.GetFloat("_Exposure"), 3) << "t is clamped";
    // "_Color" and "_MainTex" are the main colour and texture.
    out.SetColour("_Color", Colour::Green());
    EXPECT_EQ(out.colour, Colour::Green());
    EXPECT_EQ(out.GetTexture("_MainTex"), "textures/night.png");
}

TEST(Material, TexturePlacementByName) {
    Material m;
    m.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    m.SetTextureScale("_MainTex", {0.25f, 0.5f});
    // The main texture's placement is what the renderer draws with.
    EXPECT_EQ(m.textureOffset, (Vector2{0.25f, 0.5f}));
    EXPECT_EQ(m.textureScale, (Vector2{0.25f, 0.5f}));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), (Vector2{0.25f, 0.5f}));
    // Another texture's is its own, scale one and offset zero until set, each half kept when the other is set.
    EXPECT_EQ(m.GetTextureScale("_DetailTex"), (Vector2{1, 1}));
    m.SetTextureOffset("_DetailTex", {0.1f, 0.2f});
    EXPECT_EQ(m.GetTextureScale("_DetailTex"), (Vector2{1, 1}));
    m.SetTextureScale("_DetailTex", {3, 4});
    EXPECT_EQ(m.GetTextureOffset("_DetailTex"), (Vector2{0.1f, 0.2f}));
    // Scale and offset share one vector, with scale in x and y and offset in z and w. Setting one
    // half must therefore keep the other.
    EXPECT_EQ(m.GetVector("_DetailTex_ST"), (Vector4{3, 4, 0.1f, 0.2f}));
    // The detail texture's changes must not leak into the main texture's placement.
    EXPECT_EQ(m.textureOffset, (Vector2{0.25f, 0.5f}));
}

TEST(Material, RendererCopiesTheSharedMaterialOnFirstAccess) {
    RuntimeOptions o;
    o.loadProject = false;
    Runtime rt(std::move(o));
    rt.CreateScene("t");
    Material shared;
    shared.colour = Colour::Red();
    auto* one = rt.CreateGameObject("one")->AddComponent<MeshRenderer>();
    auto* two = rt.CreateGameObject("two")->AddComponent<MeshRenderer>();
    // The renderer keeps the pointer and makes no copy yet, so both draw with the very same
    // object.
    one->SetMaterial(&shared);
    two->SetMaterial(&shared);
    EXPECT_EQ(one->drawnMaterial(), &shared);
    // Asking for material() is what makes the copy, even if the caller means just to read. Code
    // that wants to look without splitting from the shared one uses drawnMaterial().
    Material* own = one->material();
    EXPECT_NE(own, &shared);
    EXPECT_EQ(one->material(), own) << "copied once";
    own->colour = Colour::Blue();
    EXPECT_EQ(shared.colour, Colour::Red());
    EXPECT_EQ(one->drawnMaterial(), own);
    // The copy belongs to the renderer that asked; the other still draws with the shared material
    // and follows its changes.
    EXPECT_EQ(two->drawnMaterial(), &shared);
}

}  // namespace
