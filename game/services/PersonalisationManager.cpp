/*
 * Runs the player's consent flow: it asks the consent platform for the status, shows a form where
 * one is required, then initialises ads and calls the game back. DoAuthFlow begins a flow,
 * OnAuthAnswer picks between ending it, an in-game screen and the platform's form, and
 * AuthRequestsComplete closes it. Each flow takes a new generation number which its callbacks
 * carry, so an answer that comes too late is logged and not acted on. Start also preloads a form
 * outside any flow, and a later flow can use it once.
 */
#include "game/services/PersonalisationManager.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "game/ads/AdMob_Manager.h"
#include "game/services/ClickLockManager.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "sdk/consent/ConsentPlatform.h"

using Sdk::Consent::ConsentPlatform;
using Sdk::Consent::ConsentStatus;

namespace {

struct ScreenShowTag {};
struct ScreenHideTag {};

Engine::Ref<PersonalisationManager>& Stored() { return Engine::RuntimeStatic<Engine::Ref<PersonalisationManager>>(); }

std::string Describe(const Sdk::Consent::FormError& error) {
    return std::to_string(error.code) + " - " + error.message;
}

}  // namespace

PersonalisationManager* PersonalisationManager::instance() { return Stored().Get(); }

Engine::Event<>& PersonalisationManager::OnRequestPersonalisationScreenShow() {
    return Engine::RuntimeStatic<Engine::Event<>, ScreenShowTag>();
}

Engine::Event<>& PersonalisationManager::OnRequestPersonalisationScreenHide() {
    return Engine::RuntimeStatic<Engine::Event<>, ScreenHideTag>();
}

void PersonalisationManager::SendStep(const std::string& step) {
    FirebaseAnalyticsManager::LogEvent(ZumbrelEventCategory::ZumbrelScripts::PERSONALISATION_AUTH_FLOW(), step);
}

// Without an overlay in the scene this does nothing, and the flow goes on the same way.
void PersonalisationManager::PushOverlay(const std::string& text, bool opaque) {
    if (ClickLockManager* overlay = ClickLockManager::Instance())
        overlay->ShowClickLock(text, true, false, false, false, opaque);
}

void PersonalisationManager::PopOverlay() {
    if (ClickLockManager* overlay = ClickLockManager::Instance()) overlay->HideClickLock();
}

// Turns a handler into a callback that may be called on any thread. It can be copied and called
// more than once, as both the platform and the timeout routine may hold it, and the copies share
// one handler.
PersonalisationManager::ConsentCallback PersonalisationManager::OnGameThread(
    std::function<void(PersonalisationManager&, const std::optional<FormError>&)> handler) {
    Engine::DispatchQueue* queue = &Engine::Runtime::Get().dispatch();
    Engine::Ref<PersonalisationManager> self(this);
    auto shared = std::make_shared<const std::function<void(PersonalisationManager&, const std::optional<FormError>&)>>(
        std::move(handler));
    // The platform may call back on its own thread: queue the work, touch nothing else there.
    return [queue, self, shared](const std::optional<FormError>& error) {
        queue->Enqueue([self, shared, error] {
            // The manager is looked up when the job runs; if it has been destroyed, the answer is
            // dropped.
            if (PersonalisationManager* manager = self.Get()) (*shared)(*manager, error);
        });
    };
}

void PersonalisationManager::Awake() {
    if (!Stored()) Stored() = this;
    // Hidden until UpdatePrivacyButton finds that the platform asks for the option.
    if (Engine::GameObject* button = privacyOptions.Get()) button->SetActive(false);
}

void PersonalisationManager::Start() {
    // The preload starts no flow and so takes the number as it stands. If that is 4, the next flow
    // is 5, and a preload error carrying 4 cannot end it.
    uint64_t flow = generation;
    // Forced, so the platform is really asked, and without a timeout, since the player is not
    // waiting for this answer.
    RequestConsent(
        OnGameThread([flow](PersonalisationManager& m, const auto& error) { m.OnPreloadAnswer(flow, error); }), true,
        false);
}

void PersonalisationManager::OnPreloadAnswer(uint64_t flow, const std::optional<FormError>& error) {
    if (error) {
        Engine::Log::Error("Preload consent form error: " + Describe(*error), this);
        UpdatePrivacyButton();
        // Ends the flow that was running when the preload was asked for, never a later one.
        if (IsCurrent(flow)) AuthRequestsComplete();
        return;
    }
    // The form is loaded only after the status update has succeeded.
    Engine::DispatchQueue* queue = &Engine::Runtime::Get().dispatch();
    Engine::Ref<PersonalisationManager> self(this);
    ConsentPlatform::Get().LoadConsentForm(
        [queue, self](std::shared_ptr<Sdk::Consent::ConsentForm> form, const std::optional<FormError>& loadError) {
            queue->Enqueue([self, form, loadError] {
                if (PersonalisationManager* manager = self.Get()) manager->OnPreloadFormLoaded(form, loadError);
            });
        });
}

void PersonalisationManager::OnPreloadFormLoaded(std::shared_ptr<Sdk::Consent::ConsentForm> form,
                                                 const std::optional<FormError>& error) {
    if (error) {
        isConsentPreloaded = false;
        Engine::Log::Error("Consent form error: " + Describe(*error), this);
        return;
    }
    // Form and flag are set together: RequestConsent looks at the flag alone, while
    // DoStartAuthRequests needs both.
    preloadedConsentForm = std::move(form);
    isConsentPreloaded = true;
}

void PersonalisationManager::DoAuthFlow(std::function<void()> onCompleteCallback, bool forceSkipInAppPersonalisation,
                                        const std::string& clickLockString) {
    // A refused call changes nothing, and its callback is neither stored nor run.
    if (authFlowPending) {
        Engine::Log::Warning("A consent flow is already running; the new one is refused", this);
        return;
    }
    PushOverlay(clickLockString, true);
    OnAuthRequestsComplete = std::move(onCompleteCallback);
    // The flow's state must be complete before RequestConsent starts the timeout routine, which
    // stops as soon as it finds no pending flow or another generation.
    authFlowPending = true;
    authRequestTimedOut = false;
    monitoringTimeout = false;
    uint64_t flow = ++generation;
    flowSkipsInAppScreen = forceSkipInAppPersonalisation;
    flowClickLockString = clickLockString;
    SendStep("request_start");
    RequestConsent(OnGameThread([flow](PersonalisationManager& m, const auto& error) { m.OnAuthAnswer(flow, error); }),
                   false, true);
}

void PersonalisationManager::RequestConsent(ConsentCallback callback, bool forceRequest, bool monitorForManualTimeout) {
    // A preloaded form means the status has been fetched already, so the caller gets a success
    // answer at once, with no request and no timeout.
    if (!forceRequest && isConsentPreloaded) {
        if (callback) callback(std::nullopt);
        return;
    }
    if (monitorForManualTimeout) {
        monitoringTimeout = true;
        // The routine takes a copy of the callback, so it must start before the callback is moved
        // into the platform call below. Whichever of the two answers first decides the flow.
        StartCoroutine(MonitorTimeout(generation, callback));
    }
    Sdk::Consent::ConsentRequestParameters parameters;
    AdMob_Manager* ads = AdMob_Manager::instance();
    bool editor = Engine::Runtime::Get().device().isDevelopmentRun;
    // Development runs and test mode pose as a device in the EEA, so the form can be tried from
    // anywhere.
    if (editor || (ads != nullptr && ads->enableTestMode)) {
        parameters.debugSettings.debugGeography = Sdk::Consent::DebugGeography::EEA;
        parameters.debugSettings.testDeviceHashedIds = {"SIMULATOR",
                                                        ads != nullptr ? ads->GetTestDeviceId() : std::string()};
    }
    parameters.tagForUnderAgeOfConsent = ads != nullptr && ads->IsTaggedForChildDirectedTreatment();
    ConsentPlatform::Get().Update(parameters, std::move(callback));
}

// The arguments are taken by value because the coroutine goes on after its caller has returned. It
// ends quietly once the answer is in, the flow is over or a newer one has begun.
Engine::Routine PersonalisationManager::MonitorTimeout(uint64_t flow, ConsentCallback callback) {
    float waited = 0;
    for (;;) {
        if (!authFlowPending || !monitoringTimeout || flow != generation) co_return;
        // Unscaled time keeps the wait running while game time is paused. The total must exceed
        // the limit: with a limit of 10 seconds and frames of 0.5, the timeout comes after 21
        // frames, not 20.
        if (waited <= AuthRequestTimeoutSeconds) {
            waited += Engine::Time::unscaledDeltaTime();
            co_await Engine::NextFrame();
        } else {
            // Set before the callback, which reports no error: the flag is what sends OnAuthAnswer
            // down the failure path.
            authRequestTimedOut = true;
            if (callback) callback(std::nullopt);
            co_return;
        }
    }
}

void PersonalisationManager::OnAuthAnswer(uint64_t flow, const std::optional<FormError>& error) {
    if (!IsCurrent(flow)) {
        OnLateAnswer(flow, "consent answer");
        return;
    }
    // The answer has arrived, so the timeout routine stops at its next check.
    monitoringTimeout = false;
    if (!error && !authRequestTimedOut) {
        UpdatePrivacyButton();
        // Any status other than Required ends the flow without a prompt.
        if (ConsentPlatform::Get().GetConsentStatus() != ConsentStatus::Required) {
            SendStep("auth_not_required");
            Engine::Log::Info("Auth not required, skipping auth request prompts", this);
            AuthRequestsComplete();
            return;
        }
        Engine::DevicePlatform platform = Engine::Runtime::Get().device().Platform();
        // Each platform has its own switch, and on a platform other than these two the in-game
        // screen is not used.
        bool inGameScreen = !flowSkipsInAppScreen &&
                            ((platform == Engine::DevicePlatform::Android && showInAppPersonalisationAndroid) ||
                             (platform == Engine::DevicePlatform::IPhone && showInAppPersonalisationiOS));
        if (inGameScreen) {
            // The overlay would cover the in-game screen; DoStartAuthRequests puts it back before
            // the form.
            PopOverlay();
            SendStep("ingame_screen_before_auth");
            // With no listener there would be no screen and no continue button to resume the flow,
            // so it goes straight on to the form.
            if (OnRequestPersonalisationScreenShow().HasListeners()) {
                // The flow now waits for the screen's continue button.
                OnRequestPersonalisationScreenShow().Raise();
                return;
            }
        } else {
            SendStep("show_auth_prompts");
        }
        StartCoroutine(DoStartAuthRequests(flowClickLockString, flow));
        return;
    }
    // Both conditions can hold, when a platform error is already queued as the timeout fires. Both
    // are then reported, and the flow ends once.
    if (error) {
        Engine::Log::Error("Silent consent error: " + Describe(*error), this);
        SendStep("auth_error_" + std::to_string(error->code));
    }
    if (authRequestTimedOut) {
        Engine::Log::Error("Auth request timeout! Force skipping prompt.", this);
        SendStep("auth_timeout");
    }
    AuthRequestsComplete();
}

void PersonalisationManager::OnLateAnswer(uint64_t flow, const char* what) {
    // Separates an answer to the latest flow, which has already timed out, from one to an older
    // flow. If flow 3 timed out, its answer lands here until flow 4 begins; after that it is
    // merely noted as ignored.
    if (flow == generation && authRequestTimedOut) {
        Engine::Log::Error("Auth request timeout! Force skipping prompt.", this);
        SendStep("auth_timeout");
        return;
    }
    Engine::Log::Info(std::string("Ignored a ") + what + " for a consent flow that has ended", this);
}

// Resumes the flow that OnAuthAnswer left waiting, using the latest generation number and starting
// no new flow.
void PersonalisationManager::OnContinueButtonClicked() {
    OnRequestPersonalisationScreenHide().Raise();
    StartCoroutine(DoStartAuthRequests("Loading", generation));
}

void PersonalisationManager::StartAuthRequests(const std::string& clickLockString) {
    StartCoroutine(DoStartAuthRequests(clickLockString, generation));
}

// The text is taken by value, as the coroutine is suspended for a frame and a reference could be
// gone by then.
Engine::Routine PersonalisationManager::DoStartAuthRequests(std::string clickLockString, uint64_t flow) {
    PushOverlay(clickLockString, true);
    // Watching begins before the wait, so a skip already counts while the form is on its way.
    WatchOverlaySkip(flow);
    co_await Engine::NextFrame();
    if (isConsentPreloaded && preloadedConsentForm) {
        // A preloaded form is used once; later flows load afresh.
        std::shared_ptr<Sdk::Consent::ConsentForm> form = std::exchange(preloadedConsentForm, nullptr);
        isConsentPreloaded = false;
        ConsentPlatform::Get().ShowConsentForm(form, OnGameThread([flow](PersonalisationManager& m, const auto& error) {
                                                   m.OnFormRoutineEnd(flow, error, "Consent form error: ");
                                               }));
        co_return;
    }
    // Without a usable preloaded form the platform is asked again, and forced, as a flag left set
    // would be answered without a request. No timeout runs here; the player can leave through the
    // overlay.
    RequestConsent(OnGameThread([flow](PersonalisationManager& m, const auto& error) {
                       // The flow may have been skipped during the request. Testing again here
                       // keeps a form from opening over a game that has moved on.
                       if (!m.IsCurrent(flow)) {
                           m.OnLateAnswer(flow, "consent answer");
                       } else if (error) {
                           m.OnFormRoutineEnd(flow, error, "Show consent form error: ");
                       } else {
                           ConsentPlatform::Get().LoadAndShowConsentFormIfRequired(
                               m.OnGameThread([flow](PersonalisationManager& m2, const auto& formError) {
                                   m2.OnFormRoutineEnd(flow, formError, "Consent form error: ");
                               }));
                       }
                   }),
                   true, false);
}

void PersonalisationManager::WatchOverlaySkip(uint64_t flow) {
    ClickLockManager* overlay = ClickLockManager::Instance();
    if (overlay == nullptr) return;
    // Removing the old subscription first leaves a single one, bound to the latest flow, however
    // often this is called.
    overlay->OnClickLockSkipped.UnsubscribeAll(this);
    overlay->OnClickLockSkipped.Subscribe(this, [this, flow] { OnOverlaySkipped(flow); });
}

void PersonalisationManager::StopWatchingOverlaySkip() {
    if (ClickLockManager* overlay = ClickLockManager::Instance()) overlay->OnClickLockSkipped.UnsubscribeAll(this);
}

// Ends the flow without stopping the platform's request: an answer that still comes is treated as
// late.
void PersonalisationManager::OnOverlaySkipped(uint64_t flow) {
    StopWatchingOverlaySkip();
    if (!IsCurrent(flow)) return;
    Engine::Log::Warning("Consent form wait skipped by the player; going on without the form", this);
    UpdatePrivacyButton();
    AuthRequestsComplete();
}

// An error is logged but does not hold the game up, as the flow completes either way.
void PersonalisationManager::OnFormRoutineEnd(uint64_t flow, const std::optional<FormError>& error,
                                              const char* errorPrefix) {
    if (!IsCurrent(flow)) {
        OnLateAnswer(flow, "consent form answer");
        return;
    }
    if (error) Engine::Log::Error(errorPrefix + Describe(*error), this);
    UpdatePrivacyButton();
    AuthRequestsComplete();
}

void PersonalisationManager::UpdatePrivacyButton() {
    Engine::GameObject* button = privacyOptions.Get();
    if (button == nullptr) return;
    ConsentPlatform& platform = ConsentPlatform::Get();
    bool show = platform.CanRequestAds() && platform.GetPrivacyOptionsRequirementStatus() ==
                                                Sdk::Consent::PrivacyOptionsRequirementStatus::Required;
    button->SetActive(show);
}

// Belongs to no flow, so it carries no generation number. The overlay is removed after an error as
// well as after success.
void PersonalisationManager::ShowPrivacyOptionsForm(const std::string& clickLockString) {
    PushOverlay(clickLockString, true);
    ConsentPlatform::Get().ShowPrivacyOptionsForm(OnGameThread([](PersonalisationManager& m, const auto& error) {
        if (error) Engine::Log::Error("Privacy form error: " + Describe(*error), &m);
        m.PopOverlay();
    }));
}

void PersonalisationManager::ResetConsent() { ConsentPlatform::Get().Reset(); }

bool PersonalisationManager::NeedToShowAuthPrompt() {
    return ConsentPlatform::Get().GetConsentStatus() == ConsentStatus::Required;
}

// Takes no flow number, unlike the platform callbacks, and so closes whichever flow is running.
void PersonalisationManager::ConsentDialogEnd() {
    UpdatePrivacyButton();
    AuthRequestsComplete();
}

// Reached after errors, timeouts and skips too, so ads are initialised whatever the outcome. The
// flag keeps a later flow from doing it again.
void PersonalisationManager::AuthRequestsComplete() {
    AdMob_Manager* ads = AdMob_Manager::instance();
    if (ads != nullptr && !ads->hasAdMobInitializeBeenCalled) ads->InitializeAdMob();
    PopOverlay();
    EndPersonalisationFlow();
}

void PersonalisationManager::EndPersonalisationFlow() {
    // Cleared before the callback is queued, so the callback may start a new flow without being
    // refused.
    authFlowPending = false;
    StopWatchingOverlaySkip();
    // Empty when no flow has set one, as after a preload error with no flow running; then nothing
    // is queued.
    if (OnAuthRequestsComplete) {
        // Moved out before queueing: the callback runs exactly once.
        Engine::Runtime::Get().dispatch().Enqueue(std::exchange(OnAuthRequestsComplete, nullptr));
    }
}

AERO_TYPE(PersonalisationManager, "PersonalisationManager", Engine::Component) {
    t.Field("showInAppPersonalisationAndroid", &PersonalisationManager::showInAppPersonalisationAndroid);
    t.Field("showInAppPersonalisationiOS", &PersonalisationManager::showInAppPersonalisationiOS);
    t.Field("privacyOptions", &PersonalisationManager::privacyOptions);
    t.Operation("ShowPrivacyOptionsForm", &PersonalisationManager::ShowPrivacyOptionsForm);
    t.Operation("OnContinueButtonClicked", &PersonalisationManager::OnContinueButtonClicked);
    t.Operation("ResetConsent", &PersonalisationManager::ResetConsent);
}
