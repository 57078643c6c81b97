/*
 * Keeps one scene object in step with the review manager's sheet: the manager's two events switch
 * the object on and off. Close only passes the player's wish to the manager and leaves the object
 * itself alone.
 */
#include "sdk/review/ReviewSheetView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "sdk/review/ReviewManager.h"

namespace Sdk::Review {
namespace {

void Show(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(active);
}

}  // namespace

void ReviewSheetView::Awake() {
    ReviewManager& review = ReviewManager::Get();
    review.sheetShown.Subscribe(this, &ReviewSheetView::OnSheetShown);
    review.sheetHidden.Subscribe(this, &ReviewSheetView::OnSheetHidden);
    // The sheet may already be up when this component wakes, with its event long past, so the
    // current state is copied once.
    Show(sheet, review.SheetShowing());
}

void ReviewSheetView::OnDestroy() {
    // Teardown may find no current runtime or no manager, so each is checked before unsubscribing.
    if (Engine::Runtime* rt = Engine::Runtime::Current()) {
        if (auto* review = rt->FindSystem<ReviewManager>()) {
            review->sheetShown.Unsubscribe(this, &ReviewSheetView::OnSheetShown);
            review->sheetHidden.Unsubscribe(this, &ReviewSheetView::OnSheetHidden);
        }
    }
}

void ReviewSheetView::OnSheetShown() { Show(sheet, true); }
void ReviewSheetView::OnSheetHidden() { Show(sheet, false); }
void ReviewSheetView::Close() { ReviewManager::Get().CloseSheet(); }

}  // namespace Sdk::Review

using Sdk::Review::ReviewSheetView;
AERO_TYPE(Sdk::Review::ReviewSheetView, "Sdk.Review.ReviewSheetView", Engine::Component) {
    t.Field("sheet", &ReviewSheetView::sheet);
    t.Operation("Close", &ReviewSheetView::Close);
}
