/*
 * Gives up to five star buttons a click handler that passes its own index to UpdateStars, which
 * redraws the row and tells the rating popup.
 */
#include "game/services/StarRating.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "game/services/RatingPopupManager.h"

void StarRating::Start() {
    for (size_t i = 0; i < stars.size() && i < 5; ++i)
        if (Engine::Button* star = stars[i].Get())
            star->onClick.AddListener(this, [this, i] { UpdateStars(static_cast<int>(i)); });
}

void StarRating::UpdateStars(int index) {
    for (size_t i = 0; i < stars.size(); ++i) {
        Engine::Button* star = stars[i].Get();
        if (star == nullptr || star->transform()->childCount() == 0) continue;
        star->transform()->GetChild(0)->gameObject()->SetActive(static_cast<int>(i) <= index);
    }
    // The level counts from one: index 2 fills stars 0, 1 and 2 and reports 3.
    if (RatingPopupManager* rating = RatingPopupManager::instance()) rating->SetStarLevel(index + 1);
}

AERO_TYPE(StarRating, "StarRating", Engine::Component) { t.Field("stars", &StarRating::stars); }
