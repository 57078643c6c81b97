#pragma once
// What the consent stand-in answers: per operation a queue of answers, then a default one.
#include <deque>
#include <optional>

#include "sdk/NextAnswer.h"
#include "sdk/Timing.h"
#include "sdk/consent/ConsentTypes.h"

namespace Sdk::Consent {

struct UpdateAnswer {
    std::optional<FormError> error;
    // Applied when the update succeeds.
    ConsentStatus status = ConsentStatus::NotRequired;
    // Unset: from the geography, required in the EEA as the platform reports it there.
    std::optional<PrivacyOptionsRequirementStatus> privacyOptions;
    // Unset: ads may be requested once the status is NotRequired or Obtained.
    std::optional<bool> canRequestAds;
    Timing timing = Timing::AtOnce();
    Delivery delivery = Delivery::Worker;
};

struct FormAnswer {
    std::optional<FormError> error;
    Timing timing = Timing::AtOnce();
    Delivery delivery = Delivery::Worker;
};

struct ConsentScript {
    // Whether the device is in the EEA; unset, it is where the update asks for consent (status Required). A
    // request's debug geography EEA puts it there whatever this says.
    std::optional<bool> inEea;
    UpdateAnswer update;
    std::deque<UpdateAnswer> updates;
    FormAnswer formLoad;
    std::deque<FormAnswer> formLoads;
    // How a shown form goes away: by hand (the player or the test) unless a timing says otherwise.
    FormAnswer formDismiss{std::nullopt, Timing::Manual(), Delivery::Worker};
    std::deque<FormAnswer> formDismissals;
    // The status a dismissed consent form leaves.
    ConsentStatus statusAfterForm = ConsentStatus::Obtained;
    // A form shown once refuses to show again.
    bool singleUseForms = false;

    UpdateAnswer NextUpdate() { return NextAnswer(updates, update); }
    FormAnswer NextFormLoad() { return NextAnswer(formLoads, formLoad); }
    FormAnswer NextFormDismiss() { return NextAnswer(formDismissals, formDismiss); }
};

}  // namespace Sdk::Consent
