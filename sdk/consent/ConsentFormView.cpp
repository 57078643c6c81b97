/*
 * Connects the platform's form events to a panel, and the panel's buttons back to the platform. It
 * keeps no form state: a button only reports a choice, and the panel goes away when the platform
 * raises formHidden.
 */
#include "sdk/consent/ConsentFormView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "sdk/consent/ConsentPlatform.h"

namespace Sdk::Consent {
namespace {

// An unassigned or vanished reference is skipped, so the view works with part of its objects
// missing.
void Show(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(active);
}

void Say(const Engine::Ref<Engine::Text>& label, const char* text) {
    if (Engine::Text* t = label.Get()) t->SetText(text);
}

}  // namespace

void ConsentFormView::Awake() {
    ConsentPlatform& platform = ConsentPlatform::Get();
    platform.formShown.Subscribe(this, &ConsentFormView::OnFormShown);
    platform.formHidden.Subscribe(this, &ConsentFormView::OnFormHidden);
    // The events tell only of later changes, so the starting state is asked for once here.
    Show(panel, platform.ShownForm() != nullptr);
}

void ConsentFormView::OnDestroy() {
    // Either lookup may give null at teardown, and then there is nothing left to unsubscribe from.
    if (Engine::Runtime* rt = Engine::Runtime::Current()) {
        if (auto* platform = rt->FindSystem<ConsentPlatform>()) {
            platform->formShown.Unsubscribe(this, &ConsentFormView::OnFormShown);
            platform->formHidden.Unsubscribe(this, &ConsentFormView::OnFormHidden);
        }
    }
}

void ConsentFormView::OnFormShown(const ConsentForm& form) {
    bool privacy = form.GetKind() == ConsentForm::Kind::PrivacyOptions;
    Say(title, privacy ? "Privacy options" : "Your privacy matters to us");
    Say(message, privacy ? "Change how your data is used for personalised adverts."
                         : "We and our partners use data from your device to show adverts that suit you "
                           "and to measure how they perform. You can change your choice at any time "
                           "in the privacy options.");
    Show(closeButton, privacy);
    // Comes last, so the panel appears with its texts and close button already set for this kind
    // of form.
    Show(panel, true);
}

void ConsentFormView::OnFormHidden(const ConsentForm&) { Show(panel, false); }

// The result is ignored here and in the next two: with no form showing, DismissForm returns false
// and nothing happens.
void ConsentFormView::Consent() { ConsentPlatform::Get().DismissForm(ConsentPlatform::Choice::Consent); }
void ConsentFormView::DoNotConsent() { ConsentPlatform::Get().DismissForm(ConsentPlatform::Choice::DoNotConsent); }
void ConsentFormView::Close() { ConsentPlatform::Get().DismissForm(ConsentPlatform::Choice::Close); }

}  // namespace Sdk::Consent

using Sdk::Consent::ConsentFormView;
AERO_TYPE(Sdk::Consent::ConsentFormView, "Sdk.Consent.ConsentFormView", Engine::Component) {
    t.Field("panel", &ConsentFormView::panel);
    t.Field("title", &ConsentFormView::title);
    t.Field("message", &ConsentFormView::message);
    t.Field("closeButton", &ConsentFormView::closeButton);
    t.Operation("Consent", &ConsentFormView::Consent);
    t.Operation("DoNotConsent", &ConsentFormView::DoNotConsent);
    t.Operation("Close", &ConsentFormView::Close);
}
