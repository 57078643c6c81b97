/*
 * Opens a hidden window on the test scene, runs whole frames and compares the pixels read back
 * with expected colours. The fixture creates the runtime, then the window that works on it, and
 * loads the scene; Frames moves both on together and refreshes the pixel buffer that the colour
 * checks read. A change to the scene or settings therefore shows in a check only after another
 * call to Frames. A derived fixture repeats the main checks under OpenGL ES, and the last test
 * covers starting without a display.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;

// Renders content/scenes/test-render.json in a real (hidden) window and reads the frame back. Needs a display:
// scripts/test provides one with Xvfb; SDL_VIDEODRIVER=offscreen works too. Without one these tests fail.
namespace {

struct Pixel {
    int r, g, b;
};

// Skips the leading '#', so "#CC3333" gives 204, 51, 51. The text is not validated.
Pixel FromHex(const char* hex) {
    unsigned v = static_cast<unsigned>(std::strtoul(hex + 1, nullptr, 16));
    return {static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

class WindowTest : public ::testing::Test {
protected:
    // Called from SetUp rather than a constructor, so a derived fixture's override is in effect
    // when the window is made.
    virtual bool PreferGles() const { return false; }
    void SetUp() override {
        RuntimeOptions o;
        // Built from the source directory so that the tests do not depend on the working
        // directory.
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        rt = std::make_unique<Runtime>(std::move(o));
        WindowOptions w;
        w.width = 1280;
        w.height = 720;
        w.hidden = true;
        w.vsync = false;
        w.preferGles = PreferGles();
        std::string error;
        window = WindowBackend::Create(*rt, w, error);
        ASSERT_TRUE(window) << "the screenshot tests need a display (scripts/test runs them under xvfb-run): " << error;
        // The checks use fixed pixel positions, which hold only at exactly this size.
        ASSERT_EQ(window->width(), 1280);
        ASSERT_EQ(window->height(), 720);
        const SceneEntry* scene = rt->project().SceneByName("test-render");
        ASSERT_NE(scene, nullptr) << "build.json lists the test scene";
        rt->LoadScene(scene->buildIndex);
        // Also fills the pixel buffer, so a test may check colours straight away.
        Frames(3);
    }
    void TearDown() override {
        // The window was created on the runtime and must go before it.
        window.reset();
        rt.reset();
    }

    // Input is pumped before the step so that the step can react to it, and the picture is
    // presented after. Pixels are read once, after the last frame, so earlier ones are not seen.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window->PumpEvents();
            rt->Step(1.0 / 60.0);
            window->Present();
        }
        ASSERT_TRUE(window->ReadPixels(rgba, width, height));
    }
    // Screen point with the origin at the bottom-left, as the engine counts.
    Pixel At(int x, int y) const {
        // Buffer rows run from the top while y counts from the bottom: y = 710 in a height of 720
        // is row 9. Each pixel takes four bytes, of which the last is dropped. There is no range
        // check, so callers must stay inside the window.
        size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    void ExpectColour(int x, int y, const char* hex, int tolerance, const char* what) const {
        Pixel got = At(x, y), want = FromHex(hex);
        // Each channel is held to the tolerance separately, so a large error in one cannot be
        // averaged away.
        EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                    std::abs(got.b - want.b) <= tolerance)
            << what << " at (" << x << ", " << y << "): got " << got.r << "," << got.g << "," << got.b << " want " << hex;
    }
    // Pixels in a rectangle close to a colour.
    int CountNear(Rect r, const char* hex, int tolerance) const {
        Pixel want = FromHex(hex);
        int n = 0;
        // Edges are cut to whole pixels and the upper ones are left out, so neighbouring
        // rectangles do not share pixels. The rectangle must lie inside the window.
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
                Pixel p = At(x, y);
                if (std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance && std::abs(p.b - want.b) <= tolerance) ++n;
            }
        return n;
    }
    Rect ScreenRectOf(const char* name) const {
        GameObject* go = rt->FindObjectByName(name);
        // An ASSERT cannot be used in a function that returns a value, so a missing object is
        // recorded as a failure and an empty rectangle is returned.
        EXPECT_NE(go, nullptr) << name;
        return go != nullptr ? go->GetComponent<RectTransform>()->ScreenRect() : Rect{};
    }

    std::unique_ptr<Runtime> rt;
    std::unique_ptr<WindowBackend> window;
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
};

TEST_F(WindowTest, FramesFollowTheTargetRateOnlyWithoutVerticalSync) {
    // The window was opened without vertical sync: the game's setting starts from there.
    EXPECT_EQ(rt->clock().vSyncCount(), 0);
    struct Case {
        int target;
        int sync;
        double interval;
    };
    // Without vertical sync a positive target gives its own interval, while 0 and -1 fall back to
    // 60 frames a second. With sync on, the target of 120 is ignored.
    const Case cases[] = {{120, 0, 1.0 / 120}, {30, 0, 1.0 / 30}, {-1, 0, 1.0 / 60}, {0, 0, 1.0 / 60}, {120, 1, 1.0 / 60}};
    for (const Case& c : cases) {
        rt->clock().SetTargetFrameRate(c.target);
        rt->clock().SetVSyncCount(c.sync);
        Frames(1);
        EXPECT_DOUBLE_EQ(window->FrameInterval(), c.interval) << c.target << " " << c.sync;
    }
}

TEST_F(WindowTest, SceneAndInterfaceRenderAtKnownPixels) {
    // Lit box front (normal -z): albedo #CC3333 x (equator ambient 0.30 + sun 0.557), fog factor 0.99.
    ExpectColour(640, 330, "#AF2D2D", 10, "box front face");
    // The far box is mostly fog colour: exp2 fog at 65 m with density 0.02 leaves 18 % of its dark albedo.
    ExpectColour(640, 570, "#929EAB", 12, "fogged far box");
    // Sky gradient at the top of the view (20 degrees up), and the sunlit ground plane below the horizon.
    ExpectColour(640, 710, "#7092CC", 12, "sky");
    ExpectColour(40, 60, "#A3B495", 12, "sunlit ground");
    // The sun's shadows on the ground: the pillar's and the box's, ambient light only.
    ExpectColour(830, 315, "#3C423A", 12, "pillar's shadow");
    ExpectColour(470, 240, "#3A3F38", 12, "box's shadow");
    // Interface colours are exact.
    ExpectColour(110, 110, "#2E7D32", 2, "button");
    // The two slider points share a height but lie on either side of its halfway mark, so together
    // they pin the value.
    ExpectColour(420, 130, "#FFC107", 2, "slider fill (value 0.5)");
    ExpectColour(680, 130, "#444444", 2, "slider background past the value");
    ExpectColour(820, 130, "#1565C0", 2, "toggle check mark (on)");
    ExpectColour(803, 113, "#EEEEEE", 2, "toggle background");
    // Text: white glyph pixels inside the label and the button, none outside the label's line.
    Rect label = ScreenRectOf("Label");
    // Smoothed glyph edges are too far from white to count, so the limits are low floors and not
    // exact areas.
    EXPECT_GT(CountNear(label, "#FFFFFF", 30), 300) << "the label's text is drawn";
    EXPECT_GT(CountNear(ScreenRectOf("Button"), "#FFFFFF", 30), 100) << "the button's caption is drawn";
    EXPECT_EQ(CountNear(Rect(label.xMin() + 400, label.yMin(), 200, label.height), "#FFFFFF", 30), 0)
        << "\"Render test\" ends well before 500 px";
    // This is the background behind the indicator; the click tests expect #E91E63 at the same
    // point.
    ExpectColour(1140, 640, "#84A2D3", 14, "indicator hidden before the click");
}

// The same shaders under an OpenGL ES 3.0 context, as on the device.
class GlesWindowTest : public WindowTest {
protected:
    bool PreferGles() const override { return true; }
};

TEST_F(GlesWindowTest, SceneRendersTheSameWithGlslEs) {
    // Checked first, since a desktop context would satisfy the colour checks below and prove
    // nothing about ES.
    EXPECT_NE(window->rendererDescription().find("OpenGL ES"), std::string::npos) << window->rendererDescription();
    // Colours and tolerances repeat those of the desktop test, so a change to the scene has to be
    // made in both.
    ExpectColour(640, 330, "#AF2D2D", 10, "box front face");
    ExpectColour(640, 570, "#929EAB", 12, "fogged far box");
    ExpectColour(640, 710, "#7092CC", 12, "sky");
    ExpectColour(110, 110, "#2E7D32", 2, "button");
    ExpectColour(420, 130, "#FFC107", 2, "slider fill");
    ExpectColour(40, 60, "#A3B495", 12, "sunlit ground");
    ExpectColour(830, 315, "#3C423A", 12, "pillar's shadow");
    EXPECT_GT(CountNear(ScreenRectOf("Label"), "#FFFFFF", 30), 300) << "text";
}

TEST_F(WindowTest, ClickAtTheButtonsScreenPositionFiresItsEvent) {
    Rect button = ScreenRectOf("Button");
    // The click goes in at a screen position, so the button must be found there; the frames after
    // it give the click time to be handled and drawn.
    window->PushClick(button.center());
    Frames(4);
    Text* label = rt->FindObjectByName("Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "Clicked");
    GameObject* indicator = nullptr;
    // Returning false ends the walk once the object is found.
    rt->ForEachObject(true, [&](GameObject* go) {
        if (go->GetName() == "Indicator") indicator = go;
        return indicator == nullptr;
    });
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->activeSelf());
    ExpectColour(1140, 640, "#E91E63", 2, "indicator shown by the click");

    // A click beside the button does nothing more.
    label->SetText("Idle");
    window->PushClick({button.xMax() + 40, button.center().y});
    Frames(4);
    EXPECT_EQ(label->text, "Idle");
}

TEST_F(WindowTest, ScriptedTapOnTheButtonPasses) {
    ScriptRunner script(*rt);
    std::string error;
    ASSERT_TRUE(script.Load(std::string(AERODROME_SOURCE_DIR) + "/tests/screenshot/click-button.script", error)) << error;
    // The limit of 120 frames, two seconds of game time, ends a script that never finishes.
    for (int frame = 0; frame < 120 && !script.Finished(); ++frame) {
        // The script acts before the frame, so its input can be handled in that frame. When it
        // finishes here, the buffer still holds the last frame drawn, which the colour check uses.
        script.Tick();
        if (script.Finished()) break;
        Frames(1);
    }
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(script.Failed()) << script.Message();
    ExpectColour(1140, 640, "#E91E63", 2, "indicator shown by the tap");
}

TEST_F(WindowTest, FogAndLightChangesShowInTheNextFrame) {
    RenderSettings::Get().fog = false;
    Frames(1);
    Pixel far = At(640, 570);
    // The three channels together must stay under 144. With fog, #929EAB adds up to 475, so the
    // two cases cannot be confused.
    EXPECT_LT(far.r + far.g + far.b, 3 * 0x30) << "without fog the far box is its dark albedo";
    RenderSettings::Get().fog = true;
    // A fog factor of 0.99 at density 0.02 puts the near box about 5 m away. At 0.6, exp(-(0.6 x
    // 5)^2) is about 0.0001, which leaves only the fog colour.
    RenderSettings::Get().fogDensity = 0.6f;
    Frames(1);
    ExpectColour(640, 330, "#B8C8D8", 12, "thick fog hides the near box");
}

TEST_F(WindowTest, MissingTextureAndFontAreNamedAndTheObjectsStillDraw) {
    auto sink = std::make_shared<CapturingLogSink>();
    Log::SinkHandle handle(sink);
    Log::SetStderrEnabled(false);
    auto material = std::make_unique<Material>();
    material->colour = Colour::FromBytes(0x20, 0x60, 0xE0);
    // Unlit, so that sun and ambient light do not alter the colour and the check can be tight.
    material->unlit = true;
    material->texture = "textures/no-such-texture.png";
    rt->assets().Add("assets/test-missing-texture.json", std::move(material));
    MeshRenderer* box = rt->FindObjectByName("Box")->GetComponent<MeshRenderer>();
    // Ownership went to the asset store above, so the material is fetched back by its path.
    box->SetMaterial(rt->assets().Load<Material>("assets/test-missing-texture.json"));
    box->colour = Colour::White();
    Text* label = rt->FindObjectByName("Label")->GetComponent<Text>();
    label->font = "fonts/no-such-font.ttf";
    Frames(2);
    Log::SetStderrEnabled(true);
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "textures/no-such-texture.png"));
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "fonts/no-such-font.ttf"));
    ExpectColour(640, 330, "#2060E0", 6, "untextured box in its material colour (fog 0.99)");
    EXPECT_GT(CountNear(ScreenRectOf("Label"), "#FFFFFF", 30), 300) << "the label falls back to the default font";
    Frames(2);
    // Four frames have been drawn with the missing files by now. An error repeated each frame
    // would raise the count during the next two.
    size_t errors = sink->Count(LogLevel::Error);
    Frames(2);
    EXPECT_EQ(sink->Count(LogLevel::Error), errors) << "each missing file is reported once";
}

TEST(WindowBackend, NoDisplayGivesAClearMessage) {
    RuntimeOptions o;
    o.loadProject = false;
    Runtime rt(std::move(o));
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer from getenv; afterwards that pointer
    // is only compared with null.
    std::string keep = saved != nullptr ? saved : "";
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    std::string error;
    auto window = WindowBackend::Create(rt, WindowOptions{}, error);
    // Restored before the checks so that other tests in this process get their usual driver. An
    // unset variable differs from an empty one, so it is removed again instead of being set to "".
    if (saved != nullptr) setenv("SDL_VIDEODRIVER", keep.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(window);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

}  // namespace
