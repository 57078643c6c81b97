#pragma once
// Stand-in for the consent platform: consent information, its forms, and a script of how it answers.
//
// Answers come as the real platform gives them: later, and by default on a thread of its own, so callers
// must move their work to the game thread (the dispatch queue). The operations are called on the game thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "sdk/StandIn.h"
#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentScript.h"
#include "sdk/consent/ConsentTypes.h"

namespace Engine {
class Runtime;
}

namespace Sdk::Consent {

class ConsentPlatform : public StandIn {
public:
    using CompletionCallback = std::function<void(const std::optional<FormError>& error)>;
    using FormLoadCallback =
        std::function<void(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error)>;
    enum class Choice { Consent, DoNotConsent, Close };

    explicit ConsentPlatform(Engine::Runtime& runtime);

    // The current runtime's platform (game thread).
    static ConsentPlatform& Get();

    // The platform's operations.
    void Update(const ConsentRequestParameters& parameters, CompletionCallback onComplete);
    ConsentStatus GetConsentStatus();
    bool CanRequestAds();
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
    void Reset();
    void LoadConsentForm(FormLoadCallback onLoaded);
    // Completes when the form is dismissed.
    void ShowConsentForm(const std::shared_ptr<ConsentForm>& form, CompletionCallback onDismissed);
    // Completes at once when no form is required, otherwise when the form is dismissed.
    void LoadAndShowConsentFormIfRequired(CompletionCallback onDismissed);
    void ShowPrivacyOptionsForm(CompletionCallback onDismissed);

    // Script: what later answers are (tests and the device profile).
    ConsentScript script;
    // Reads a profile's "consent" object into `into`; false with `error` naming the member.
    static bool ReadProfile(const Engine::JsonValue& json, ConsentScript& into, std::string& error);
    // Changes the stored state between calls.
    void SetConsentStatus(ConsentStatus value);
    void SetCanRequestAds(std::optional<bool> value);
    void SetPrivacyOptionsRequirementStatus(PrivacyOptionsRequirementStatus value);
    // Lets the oldest pending answer of that kind go now (manual timing); false when none is pending.
    bool CompleteUpdate();
    bool CompleteFormLoad();
    size_t PendingUpdates() const { return scheduler.Pending("Update"); }

    // The form on screen, or none.
    std::shared_ptr<ConsentForm> ShownForm() const { return shownForm; }
    // The player's answer to the shown form; false when none shows.
    bool DismissForm(Choice choice = Choice::Consent);
    bool DismissFormWithError(const FormError& error);
    // Raised on the game thread for the view that draws the forms.
    Engine::Event<const ConsentForm&> formShown;
    Engine::Event<const ConsentForm&> formHidden;

    // What was asked, for tests.
    const std::vector<ConsentRequestParameters>& UpdateParameters() const { return updateParameters; }
    int ResetCount() const { return resets; }

private:
    struct Dismissal {
        std::optional<Choice> choice;
        std::optional<FormError> error;
    };
    // Consent kept in the data folder between launches, as the platform keeps it on the device.
    void LoadStoredState();
    void StoreState();
    // Caller holds stateMutex; obtained consent ends a scripted refusal of ads.
    void SetStatusLocked(ConsentStatus value);
    // A second form request while one is loading or showing is refused at once.
    std::optional<FormError> FormBusy() const;
    void ShowForm(const std::shared_ptr<ConsentForm>& form, CompletionCallback onDismissed, const char* call);
    void Answer(const char* call, const FormAnswer& how, std::optional<FormError> error, CompletionCallback done);

    mutable std::mutex stateMutex;
    ConsentStatus status = ConsentStatus::Unknown;
    std::optional<bool> canRequestAdsOverride;
    PrivacyOptionsRequirementStatus privacyOptions = PrivacyOptionsRequirementStatus::Unknown;
    std::filesystem::path statePath;
    bool formLoadingToShow = false;
    std::shared_ptr<ConsentForm> shownForm;
    std::shared_ptr<Dismissal> shownDismissal;
    uint64_t shownAnswerId = 0;
    int nextFormId = 1;
    std::vector<ConsentRequestParameters> updateParameters;
    int resets = 0;
};

}  // namespace Sdk::Consent
