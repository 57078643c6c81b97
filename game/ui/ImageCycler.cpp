/*
 * Cycles an image through a list of sprites while slowly enlarging it. Start must run first, as it
 * records the size that Update scales from; i is the current zoom and j the index used at the next
 * swap.
 */
#include "game/ui/ImageCycler.h"

#include "engine/core/Clock.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/RectTransform.h"

namespace Game::UI {

namespace {
constexpr float ZoomPerSecond = 0.0000625f;
constexpr float ZoomPerPicture = 0.1f;
}  // namespace

void ImageCycler::Start() {
    img = GetComponent<Engine::Image>();
    if (Engine::Image* own = img.Get(); own != nullptr && !images.empty()) own->sprite = images[0];
    if (auto* rect = GetComponent<Engine::RectTransform>()) {
        initX = rect->sizeDelta.x;
        initY = rect->sizeDelta.y;
    }
}

void ImageCycler::Update() {
    if (images.empty()) return;
    if (i >= ZoomPerPicture) {
        // The modulo keeps the index in range if the list has become shorter since j was advanced.
        if (Engine::Image* own = img.Get()) own->sprite = images[static_cast<size_t>(j) % images.size()];
        i = 0;
        j = (j + 1) % static_cast<int>(images.size());
    }
    i += Engine::Time::deltaTime() * ZoomPerSecond;
    // Scaled from the starting size, not the current one, so growth does not compound: a width of
    // 200 reaches 220 at i = 0.1.
    if (auto* rect = GetComponent<Engine::RectTransform>()) rect->sizeDelta = {initX * (1 + i), initY * (1 + i)};
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::ImageCycler, "Game.UI.ImageCycler", Engine::Component) {
    using C = Game::UI::ImageCycler;
    t.Field("images", &C::images);
    t.Field("i", &C::i);
    t.Field("img", &C::img);
    t.Field("initX", &C::initX);
    t.Field("initY", &C::initY);
    t.Field("j", &C::j);
}
