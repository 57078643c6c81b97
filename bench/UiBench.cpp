// Interface cost per frame on a 200-widget canvas: the layout pass, hit tests, and a whole headless frame
// with a finger dragging across it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

using namespace Engine;

// 20 columns (vertical layout groups) of 9 buttons with a label each, plus the columns and a background:
// 200 widgets in all, scaled from an 800x600 reference to 1280x720.
struct Screen {
    std::unique_ptr<Runtime> rt;
    UISystem* ui = nullptr;

    Screen() {
        RuntimeOptions o;
        o.loadProject = false;
        rt = std::make_unique<Runtime>(std::move(o));
        rt->device().SetScreen(1280, 720, 96);
        Scene* scene = rt->CreateScene("bench");
        GameObject* canvas = rt->CreateGameObject("Canvas", scene);
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {800, 600};
        scaler->matchWidthOrHeight = 0.5f;
        GameObject* background = Make("Background", canvas, {0, 0}, {0, 0});
        background->GetComponent<RectTransform>()->Stretch();
        background->AddComponent<Image>();
        // Counts the background, columns and buttons but not the labels. Nineteen full columns
        // bring it to 1 + 19 * 10 = 191, so the twentieth column gets only eight buttons before
        // the limit of 200 stops the loop.
        int widgets = 1;
        for (int c = 0; c < 20 && widgets < 200; ++c) {
            // Column positions run from -380 to 380 in steps of 40; at 38 wide they leave gaps of
            // 2 and span 798 of the 800 reference units.
            GameObject* column = Make("Column" + std::to_string(c), canvas, {-380.0f + c * 40, 0}, {38, 560});
            auto* group = column->AddComponent<VerticalLayoutGroup>();
            group->spacing = 2;
            group->childForceExpandHeight = false;
            ++widgets;
            for (int r = 0; r < 9 && widgets < 200; ++r) {
                GameObject* button = Make("Button" + std::to_string(r), column, {0, 0}, {38, 40});
                button->AddComponent<LayoutElement>()->preferredHeight = 40;
                button->AddComponent<Image>();
                button->AddComponent<Button>();
                GameObject* label = Make("Label", button, {0, 0}, {0, 0});
                label->GetComponent<RectTransform>()->Stretch();
                auto* text = label->AddComponent<Text>();
                text->text = "<b>" + std::to_string(r) + "</b>";
                // The label stretches over its whole button, so it is kept out of hit tests and
                // the button's own image takes them.
                text->raycastTarget = false;
                ++widgets;
            }
        }
        ui = &rt->System<UISystem>();
        // One full frame before returning, so first-frame work is not charged to the timed loops.
        rt->Step();
    }

    // Adds the RectTransform itself, which is why callers fetch it with GetComponent instead of
    // adding one.
    GameObject* Make(const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* go = rt->CreateGameObject(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        return go;
    }
};

void LayoutPass(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        s.ui->Layout();
        // Uses the draw lists so that the compiler cannot drop the work as unused.
        benchmark::DoNotOptimize(s.ui->LastDrawLists().data());
    }
    // Reports the size of the first draw list, so a change in timing can be told from a change in
    // content; at throws if there is no list.
    state.counters["items"] = static_cast<double>(s.ui->LastDrawLists().at(0).items.size());
}
BENCHMARK(LayoutPass);

void HitTest(benchmark::State& state) {
    Screen s;
    float x = 0;
    for (auto _ : state) {
        // Sweeps a slanted line so that successive tests land on different widgets and gaps. The
        // wrap is checked before the step, so x peaks at 1284.8, just past the right edge, where y
        // is about 521.
        x = x >= 1280 ? 0 : x + 7.3f;
        benchmark::DoNotOptimize(s.ui->Raycast({x, 200 + x * 0.25f}));
    }
}
BENCHMARK(HitTest);

void FrameWithDraggedFinger(benchmark::State& state) {
    Screen s;
    auto& input = s.rt->System<InputState>();
    // The finger goes down once, before timing, and is not lifted, so every timed frame handles a
    // drag in progress.
    input.TouchDown(0, {100, 300});
    float x = 100;
    for (auto _ : state) {
        // Moves 5 pixels a frame from 100 to 1200, then jumps back to 100 with the finger still
        // down: 220 moves and one long jump per cycle.
        x = x >= 1200 ? 100 : x + 5;
        input.TouchMove(0, {x, 300});
        s.rt->Step();
    }
}
BENCHMARK(FrameWithDraggedFinger);

}  // namespace

BENCHMARK_MAIN();
