#pragma once
// The consent flow: asks the consent platform whether consent is needed before any advert is requested,
// shows the game's consent screen or the platform's form when it is, gives up on a silent platform after
// 10 s of real time, starts the ads manager once the flow ends and then calls the caller back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentTypes.h"

namespace Engine {
class GameObject;
}

class PersonalisationManager : public Engine::Component {
public:
    using FormError = Sdk::Consent::FormError;
    // May be called on the platform's thread.
    using ConsentCallback = std::function<void(const std::optional<FormError>& error)>;

    static constexpr float AuthRequestTimeoutSeconds = 10.0f;

    // The first one created; none when none is loaded.
    static PersonalisationManager* instance();
    // Ask the interface to show or hide the game's consent screen.
    static Engine::Event<>& OnRequestPersonalisationScreenShow();
    static Engine::Event<>& OnRequestPersonalisationScreenHide();

    void Awake() override;
    void Start() override;

    // Runs the flow; `onCompleteCallback` is called once at its end on the game thread. A flow asked for
    // while one runs is refused and the running one kept.
    void DoAuthFlow(std::function<void()> onCompleteCallback, bool forceSkipInAppPersonalisation,
                    const std::string& clickLockString);
    // One consent-information update; `callback` gets its error or none.
    void RequestConsent(ConsentCallback callback, bool forceRequest, bool monitorForManualTimeout);
    void OnContinueButtonClicked();
    void UpdatePrivacyButton();
    void ShowPrivacyOptionsForm(const std::string& clickLockString);
    void ResetConsent();
    bool NeedToShowAuthPrompt();
    void StartAuthRequests(const std::string& clickLockString);
    void ConsentDialogEnd();
    void AuthRequestsComplete();
    void EndPersonalisationFlow();

    bool isActiveAuthFlowPending() const { return authFlowPending; }
    bool didAuthRequestTimeout() const { return authRequestTimedOut; }
    bool isMonitoringTimeout() const { return monitoringTimeout; }
    // Each flow's number; answers of an older or ended flow change nothing.
    uint64_t flowGeneration() const { return generation; }

    bool showInAppPersonalisationAndroid = true;
    bool showInAppPersonalisationiOS = true;
    Engine::Ref<Engine::GameObject> privacyOptions;
    std::function<void()> OnAuthRequestsComplete;
    std::shared_ptr<Sdk::Consent::ConsentForm> preloadedConsentForm;
    bool isConsentPreloaded = false;

private:
    bool IsCurrent(uint64_t flow) const { return authFlowPending && flow == generation; }
    // Wraps a game-thread handler so that the platform's answer reaches it through the dispatch queue.
    ConsentCallback OnGameThread(std::function<void(PersonalisationManager&, const std::optional<FormError>&)> handler);
    void OnPreloadAnswer(uint64_t flow, const std::optional<FormError>& error);
    void OnPreloadFormLoaded(std::shared_ptr<Sdk::Consent::ConsentForm> form, const std::optional<FormError>& error);
    void OnAuthAnswer(uint64_t flow, const std::optional<FormError>& error);
    void OnLateAnswer(uint64_t flow, const char* what);
    void OnFormRoutineEnd(uint64_t flow, const std::optional<FormError>& error, const char* errorPrefix);
    Engine::Routine MonitorTimeout(uint64_t flow, ConsentCallback callback);
    Engine::Routine DoStartAuthRequests(std::string clickLockString, uint64_t flow);
    // The form routine's waits end when the player skips its overlay: a form that never comes or never
    // goes cannot hold the start-up.
    void WatchOverlaySkip(uint64_t flow);
    void StopWatchingOverlaySkip();
    void OnOverlaySkipped(uint64_t flow);
    void PushOverlay(const std::string& text, bool opaque);
    void PopOverlay();
    static void SendStep(const std::string& step);

    bool authFlowPending = false;
    bool authRequestTimedOut = false;
    bool monitoringTimeout = false;
    uint64_t generation = 0;
    bool flowSkipsInAppScreen = false;
    std::string flowClickLockString;
};
