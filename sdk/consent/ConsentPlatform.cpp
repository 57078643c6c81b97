#include "sdk/consent/ConsentPlatform.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"

namespace Sdk::Consent {
namespace {

const char* ChoiceName(ConsentPlatform::Choice choice) {
    switch (choice) {
        case ConsentPlatform::Choice::Consent: return "consent";
        case ConsentPlatform::Choice::DoNotConsent: return "do_not_consent";
        case ConsentPlatform::Choice::Close: return "close";
    }
    return "close";
}

bool ReadError(const Engine::JsonValue& value, std::optional<FormError>& out, std::string& error) {
    if (value.is_null()) {
        out.reset();
        return true;
    }
    const auto* code = Engine::Json::Find(value, "code");
    if (!value.is_object() || !code || !code->is_number_integer()) {
        error = "an error must be {\"code\": N, \"message\": \"...\"}";
        return false;
    }
    out = FormError{code->get<int>(), Engine::Json::GetString(value, "message")};
    return true;
}

// {"delay": ..., "error": ..., "thread": ...}
bool ReadAnswer(const Engine::JsonValue& value, std::optional<FormError>& err, Timing& timing, Delivery& delivery,
                std::string& error) {
    if (!value.is_object()) {
        error = "must be an object with \"delay\", \"error\" or \"thread\"";
        return false;
    }
    for (const auto& [key, member] : value.items()) {
        if (key == "delay") {
            auto t = Timing::FromJson(member, error);
            if (!t) return false;
            timing = *t;
        } else if (key == "error") {
            if (!ReadError(member, err, error)) return false;
        } else if (key == "thread") {
            auto d = DeliveryFromJson(member, error);
            if (!d) return false;
            delivery = *d;
        } else {
            error = "has an unknown member \"" + key + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

ConsentPlatform::ConsentPlatform(Engine::Runtime& runtime)
    : runtime(runtime), log(runtime.System<SdkLog>()), scheduler(runtime, log) {
    // A short network round trip: long enough that the menu's own start-up has settled.
    script.update.timing = Timing::AfterSeconds(0.1);
    const auto& profile = runtime.device().Profile();
    if (profile.consent) {
        std::string error;
        ConsentScript read = script;
        if (ReadProfile(*profile.consent, read, error))
            script = read;
        else
            Engine::Log::Error("Device profile \"consent\": " + error + "; the defaults are used");
    }
    std::string when = script.update.timing.kind == Timing::Kind::Never ? "never answered"
                                                                        : "answered " + script.update.timing.ToString();
    Engine::Log::Info(std::string("Consent platform stand-in: consent ") + ConsentStatusName(script.update.status) +
                      " after an update, " + when + " on the " +
                      (script.update.delivery == Delivery::Worker ? "platform's thread" : "game thread"));
}

ConsentPlatform::~ConsentPlatform() { scheduler.Shutdown(); }

ConsentPlatform& ConsentPlatform::Get() { return Engine::Runtime::Get().System<ConsentPlatform>(); }

bool ConsentPlatform::ReadProfile(const Engine::JsonValue& json, ConsentScript& into, std::string& error) {
    if (!json.is_object()) {
        error = "must be an object";
        return false;
    }
    std::optional<Delivery> thread;
    if (const auto* t = Engine::Json::Find(json, "thread")) {
        thread = DeliveryFromJson(*t, error);
        if (!thread) return false;
        into.update.delivery = into.formLoad.delivery = into.formDismiss.delivery = *thread;
    }
    for (const auto& [key, value] : json.items()) {
        std::string inner;
        bool ok = true;
        if (key == "thread") {
            continue;
        } else if (key == "status" || key == "statusAfterForm") {
            auto s = value.is_string() ? ConsentStatusFromName(value.get<std::string>()) : std::nullopt;
            if (!s) {
                error = "\"" + key + "\" must be \"unknown\", \"not_required\", \"required\" or \"obtained\"";
                return false;
            }
            (key == "status" ? into.update.status : into.statusAfterForm) = *s;
        } else if (key == "privacyOptions") {
            auto s =
                value.is_string() ? PrivacyOptionsRequirementStatusFromName(value.get<std::string>()) : std::nullopt;
            if (!s) {
                error = "\"privacyOptions\" must be \"unknown\", \"not_required\" or \"required\"";
                return false;
            }
            into.update.privacyOptions = *s;
        } else if (key == "canRequestAds" || key == "singleUseForms") {
            if (!value.is_boolean()) {
                error = "\"" + key + "\" must be true or false";
                return false;
            }
            if (key == "canRequestAds")
                into.update.canRequestAds = value.get<bool>();
            else
                into.singleUseForms = value.get<bool>();
        } else if (key == "update") {
            ok = ReadAnswer(value, into.update.error, into.update.timing, into.update.delivery, inner);
        } else if (key == "formLoad") {
            ok = ReadAnswer(value, into.formLoad.error, into.formLoad.timing, into.formLoad.delivery, inner);
        } else if (key == "formDismiss") {
            ok = ReadAnswer(value, into.formDismiss.error, into.formDismiss.timing, into.formDismiss.delivery, inner);
        } else {
            error = "unknown member \"" + key + "\"";
            return false;
        }
        if (!ok) {
            error = "\"" + key + "\" " + inner;
            return false;
        }
    }
    return true;
}

void ConsentPlatform::Record(const std::string& call, Engine::JsonValue args) {
    // A call from another thread cannot read the clock; it is kept without a frame.
    Stamp stamp = runtime.dispatch().IsGameThread() ? log.Now() : Stamp{-1, -1};
    log.Append("consent", call, std::move(args), stamp);
}

void ConsentPlatform::Update(const ConsentRequestParameters& parameters, CompletionCallback onComplete) {
    updateParameters.push_back(parameters);
    Record("Update", ToJson(parameters));
    UpdateAnswer answer = script.NextUpdate();
    auto result = std::make_shared<ConsentStatus>(ConsentStatus::Unknown);
    SdkLog* records = &log;
    scheduler.Schedule(
        "Update", answer.timing, answer.delivery,
        [records, answer, result, done = std::move(onComplete)](const Stamp& stamp) {
            Engine::JsonValue args = {{"error", ToJson(answer.error)}};
            if (!answer.error) args["status"] = ConsentStatusName(*result);
            records->Append("consent", "Update.done", std::move(args), stamp);
            if (done) done(answer.error);
        },
        [this, answer, result] {
            std::lock_guard lock(stateMutex);
            if (!answer.error) {
                // Consent once given is stored; an update does not ask for it again until a reset.
                if (!(answer.status == ConsentStatus::Required && status == ConsentStatus::Obtained))
                    status = answer.status;
                privacyOptions = answer.privacyOptions;
                if (answer.canRequestAds) canRequestAdsOverride = answer.canRequestAds;
            }
            *result = status;
        });
}

ConsentStatus ConsentPlatform::GetConsentStatus() {
    ConsentStatus value;
    {
        std::lock_guard lock(stateMutex);
        value = status;
    }
    Record("GetConsentStatus", {{"result", ConsentStatusName(value)}});
    return value;
}

bool ConsentPlatform::CanRequestAds() {
    bool value;
    {
        std::lock_guard lock(stateMutex);
        value =
            canRequestAdsOverride.value_or(status == ConsentStatus::NotRequired || status == ConsentStatus::Obtained);
    }
    Record("CanRequestAds", {{"result", value}});
    return value;
}

PrivacyOptionsRequirementStatus ConsentPlatform::GetPrivacyOptionsRequirementStatus() {
    PrivacyOptionsRequirementStatus value;
    {
        std::lock_guard lock(stateMutex);
        value = privacyOptions;
    }
    Record("GetPrivacyOptionsRequirementStatus", {{"result", PrivacyOptionsRequirementStatusName(value)}});
    return value;
}

void ConsentPlatform::Reset() {
    Record("Reset");
    std::lock_guard lock(stateMutex);
    status = ConsentStatus::Unknown;
    privacyOptions = PrivacyOptionsRequirementStatus::Unknown;
    canRequestAdsOverride.reset();
    ++resets;
}

void ConsentPlatform::SetConsentStatus(ConsentStatus value) {
    std::lock_guard lock(stateMutex);
    status = value;
}

void ConsentPlatform::SetCanRequestAds(std::optional<bool> value) {
    std::lock_guard lock(stateMutex);
    canRequestAdsOverride = value;
}

void ConsentPlatform::SetPrivacyOptionsRequirementStatus(PrivacyOptionsRequirementStatus value) {
    std::lock_guard lock(stateMutex);
    privacyOptions = value;
}

void ConsentPlatform::Answer(const char* call, const FormAnswer& how, std::optional<FormError> error,
                             CompletionCallback done) {
    SdkLog* records = &log;
    std::string name = std::string(call) + ".done";
    scheduler.Schedule(call, how.timing, how.delivery,
                       [records, name, error, done = std::move(done)](const Stamp& stamp) {
                           records->Append("consent", name, {{"error", ToJson(error)}}, stamp);
                           if (done) done(error);
                       });
}

void ConsentPlatform::LoadConsentForm(FormLoadCallback onLoaded) {
    Record("LoadConsentForm");
    FormAnswer answer = script.NextFormLoad();
    auto made = std::make_shared<std::shared_ptr<ConsentForm>>();
    SdkLog* records = &log;
    scheduler.Schedule(
        "FormLoad", answer.timing, answer.delivery,
        [records, answer, made, done = std::move(onLoaded)](const Stamp& stamp) {
            Engine::JsonValue args = {{"error", ToJson(answer.error)}};
            if (*made) args["form"] = (*made)->Id();
            records->Append("consent", "LoadConsentForm.done", std::move(args), stamp);
            if (done) done(*made, answer.error);
        },
        [this, answer, made] {
            if (!answer.error) *made = std::make_shared<ConsentForm>(nextFormId++, ConsentForm::Kind::Consent);
        });
}

void ConsentPlatform::ShowConsentForm(const std::shared_ptr<ConsentForm>& form, CompletionCallback onDismissed) {
    Record("ShowConsentForm", {{"form", form ? Engine::JsonValue(form->Id()) : Engine::JsonValue(nullptr)}});
    FormAnswer now{std::nullopt, Timing::AtOnce(), script.formDismiss.delivery};
    if (!form) {
        Answer("ShowConsentForm", now, FormError{FormError::InvalidOperation, "No form to show"},
               std::move(onDismissed));
    } else if (shownForm) {
        Answer("ShowConsentForm", now, FormError{FormError::InvalidOperation, "A form is already showing"},
               std::move(onDismissed));
    } else if (script.singleUseForms && form->showCount > 0) {
        Answer("ShowConsentForm", now, FormError{FormError::InvalidOperation, "The form has already been shown"},
               std::move(onDismissed));
    } else {
        ShowForm(form, std::move(onDismissed), "ShowConsentForm");
    }
}

void ConsentPlatform::LoadAndShowConsentFormIfRequired(CompletionCallback onDismissed) {
    Record("LoadAndShowConsentFormIfRequired");
    const char* call = "LoadAndShowConsentFormIfRequired";
    bool required;
    {
        std::lock_guard lock(stateMutex);
        required = status == ConsentStatus::Required;
    }
    if (!required) {
        Answer(call, FormAnswer{std::nullopt, Timing::AtOnce(), script.formDismiss.delivery}, std::nullopt,
               std::move(onDismissed));
        return;
    }
    FormAnswer load = script.NextFormLoad();
    if (load.error) {
        Answer(call, load, load.error, std::move(onDismissed));
        return;
    }
    if (shownForm) {
        Answer(call, FormAnswer{std::nullopt, Timing::AtOnce(), script.formDismiss.delivery},
               FormError{FormError::InvalidOperation, "A form is already showing"}, std::move(onDismissed));
        return;
    }
    // The form shows once it has loaded.
    scheduler.Schedule("FormLoad", load.timing, load.delivery, nullptr, [this, call, done = std::move(onDismissed)] {
        ShowForm(std::make_shared<ConsentForm>(nextFormId++, ConsentForm::Kind::Consent), done, call);
    });
}

void ConsentPlatform::ShowPrivacyOptionsForm(CompletionCallback onDismissed) {
    Record("ShowPrivacyOptionsForm");
    if (shownForm) {
        Answer("ShowPrivacyOptionsForm", FormAnswer{std::nullopt, Timing::AtOnce(), script.formDismiss.delivery},
               FormError{FormError::InvalidOperation, "A form is already showing"}, std::move(onDismissed));
        return;
    }
    ShowForm(std::make_shared<ConsentForm>(nextFormId++, ConsentForm::Kind::PrivacyOptions), std::move(onDismissed),
             "ShowPrivacyOptionsForm");
}

void ConsentPlatform::ShowForm(const std::shared_ptr<ConsentForm>& form, CompletionCallback onDismissed,
                               const char* call) {
    ++form->showCount;
    shownForm = form;
    auto dismissal = std::make_shared<Dismissal>();
    shownDismissal = dismissal;
    FormAnswer how = script.formDismiss;
    SdkLog* records = &log;
    std::string name = std::string(call) + ".done";
    int formId = form->Id();
    shownAnswerId = scheduler.Schedule(
        "Dismiss", how.timing, how.delivery,
        [records, name, formId, dismissal, done = std::move(onDismissed)](const Stamp& stamp) {
            Engine::JsonValue args = {{"form", formId}, {"error", ToJson(dismissal->error)}};
            if (dismissal->choice) args["choice"] = ChoiceName(*dismissal->choice);
            records->Append("consent", name, std::move(args), stamp);
            if (done) done(dismissal->error);
        },
        [this, form, dismissal, how] {
            // Dismissed by its timing rather than by the player.
            if (!dismissal->choice && !dismissal->error) {
                if (how.error)
                    dismissal->error = how.error;
                else
                    dismissal->choice = Choice::Consent;
            }
            if (!dismissal->error && dismissal->choice != Choice::Close) {
                std::lock_guard lock(stateMutex);
                status = script.statusAfterForm;
            }
            if (shownForm == form) {
                shownForm.reset();
                shownDismissal.reset();
                shownAnswerId = 0;
            }
            formHidden.Raise(*form);
        });
    formShown.Raise(*form);
}

bool ConsentPlatform::DismissForm(Choice choice) {
    if (!shownForm) return false;
    Record("DismissForm", {{"form", shownForm->Id()}, {"choice", ChoiceName(choice)}});
    shownDismissal->choice = choice;
    return scheduler.Complete(shownAnswerId);
}

bool ConsentPlatform::DismissFormWithError(const FormError& error) {
    if (!shownForm) return false;
    Record("DismissForm", {{"form", shownForm->Id()}, {"error", ToJson(error)}});
    shownDismissal->error = error;
    return scheduler.Complete(shownAnswerId);
}

bool ConsentPlatform::CompleteUpdate() { return scheduler.CompleteFirst("Update"); }
bool ConsentPlatform::CompleteFormLoad() { return scheduler.CompleteFirst("FormLoad"); }

void ConsentPlatform::BeginFrame() { scheduler.BeginFrame(); }
void ConsentPlatform::EndFrame() { scheduler.EndFrame(); }
void ConsentPlatform::Shutdown() { scheduler.Shutdown(); }

}  // namespace Sdk::Consent
