/*
 * Checks that number and percentage labels write their text in the format of the device's locale.
 * The device profile is applied first, then a label is created with its number, and one frame
 * later the text is compared. The last test does the same with labels from the real menu scenes,
 * which it first has to find and activate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Finds.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/Text.h"
#include "game/foundation/NumberLocalFormatting.h"
#include "game/foundation/PercentageLocalFormatting.h"
#include "tests/support/HeadlessRuntime.h"

using Foundation::NumberLocalFormatting;
using Foundation::PercentageLocalFormatting;

namespace {

// The UTF-8 bytes of a no-break space, which German puts before the percent sign. It is a macro so
// that it can be joined to neighbouring string literals.
#define NBSP "\xC2\xA0"

struct LocalFormattingTest : TestSupport::HeadlessRuntime {
    void Locale(const std::string& tag) {
        Engine::DeviceProfile profile;
        profile.locale = tag;
        rt->device().ApplyProfile(profile);
    }
    template <typename Formatting>
    Engine::Text* Label(float number) {
        Engine::GameObject* go = rt->CreateGameObject("Price");
        auto* text = go->AddComponent<Engine::Text>();
        // The number is assigned after the component has been added, so the formatting may not
        // read it before the first frame.
        go->AddComponent<Formatting>()->number = number;
        return text;
    }
};

TEST_F(LocalFormattingTest, LabelsShowTheNumberInTheDevicesFormatAtTheFirstFrame) {
    struct Case {
        const char* locale;
        bool percentage;
        float number;
        const char* text;
    };
    // Halves round away from zero: -2.5 gives -3, and -0.125 is -12.5 percent, shown as -13. Hindi
    // groups the last three digits and then pairs, so 125000 becomes 1,25,000.
    const Case cases[] = {
        {"en-US", false, 12345, "12,345"},
        {"en-US", false, 12500, "12,500"},
        {"de-DE", false, 12500, "12.500"},
        {"hi-IN", false, 125000, "1,25,000"},
        {"en-US", false, -2.5f, "-3"},
        {"en-US", false, 2.5f, "3"},
        {"en-US", true, 0.2f, "20%"},
        {"de-DE", true, 0.2f, "20" NBSP "%"},
        {"en-US", true, 0.25f, "25%"},
        {"de-DE", true, -0.125f, "-13" NBSP "%"},
        // Halves as authored, though the nearest float lies just below them.
        {"en-US", true, 0.145f, "15%"},
        {"en-US", true, 0.005f, "1%"},
        {"en-US", true, -0.005f, "-1%"},
    };
    for (const Case& c : cases) {
        Locale(c.locale);
        Engine::Text* label = c.percentage ? Label<PercentageLocalFormatting>(c.number) : Label<NumberLocalFormatting>(c.number);
        rt->Step(1.0 / 64.0);
        EXPECT_EQ(label->text, c.text) << c.locale << " " << c.number;
    }
    // A warning here would mean that one of the three locales had not been recognised.
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(LocalFormattingTest, UnknownLocaleShowsEnglishNumbersWithOneWarning) {
    Locale("tlh-QO");
    Engine::Text* number = Label<NumberLocalFormatting>(12500);
    Engine::Text* percent = Label<PercentageLocalFormatting>(0.2f);
    rt->Step(1.0 / 64.0);
    EXPECT_EQ(number->text, "12,500");
    EXPECT_EQ(percent->text, "20%");
    // Two labels of different kinds ask for the same unknown locale, so the warning is given once
    // for both and not per label.
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "tlh-QO"));
}

// The authored menus: the shop's free-coins reward and the finish screen's doubling bonus, in a German device.
TEST(MenuNumberLabelsTest, TheShopsRewardAndTheDoublingBonusShowInTheDevicesFormat) {
    Engine::Log::SetStderrEnabled(false);
    Engine::RuntimeOptions options;
    options.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
    Engine::Runtime rt(std::move(options));
    Engine::DeviceProfile profile;
    profile.locale = "de-DE";
    // Applied before the scenes load, so that every label meets the German locale at its first
    // frame.
    rt.device().ApplyProfile(profile);
    rt.LoadScene(0);
    rt.LoadScene(2);
    rt.Step();
    auto shown = [&](const std::string& path) -> std::string {
        // Passing true includes inactive objects, which matters because the menus' labels may be
        // hidden.
        for (auto* label : Engine::FindObjectsOfType<Engine::Text>(true)) {
            Engine::Transform* t = label->transform();
            // A path has three names, so labels with fewer than two ancestors cannot match and
            // would have no grandparent to read.
            if (t->parent() == nullptr || t->parent()->parent() == nullptr) continue;
            if (t->parent()->parent()->gameObject()->GetName() + "/" + t->parent()->gameObject()->GetName() + "/" +
                    label->gameObject()->GetName() != path)
                continue;
            // Shown at last, the label formats its number at its first frame.
            for (Engine::Transform* up = t; up != nullptr; up = up->parent()) up->gameObject()->SetActive(true);
            rt.StepFrames(2);
            return label->text;
        }
        // Returned as text so that a failed comparison names the path that was not found.
        return "(no " + path + ")";
    };
    EXPECT_EQ(shown("Shop/Free Coins/Amount"), "10.000");
    EXPECT_EQ(shown("Double It/Bonus/Percent"), "100" NBSP "%");
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace
