/*
 * Simulates a consent service whose answers come from a script and arrive later through the
 * scheduler. A delayed operation takes its scripted answer when called, then schedules up to two
 * steps: one that changes the platform's state and one that records the result and runs the
 * caller's callback. Status, privacy options and the ads override are guarded by stateMutex,
 * because answers may be delivered on another thread; status and privacy options are also kept in
 * a file. At most one form shows at a time, and ShowForm handles each form from display to
 * dismissal.
 */
#include "sdk/consent/ConsentPlatform.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "engine/io/Files.h"

namespace Sdk::Consent {
namespace {

const char* ChoiceName(ConsentPlatform::Choice choice) {
    switch (choice) {
        case ConsentPlatform::Choice::Consent: return "consent";
        case ConsentPlatform::Choice::DoNotConsent: return "do_not_consent";
        case ConsentPlatform::Choice::Close: return "close";
    }
    // Reached only by a value outside the enum; it gives the function a result on that path too.
    return "close";
}

bool ReadError(const Engine::JsonValue& value, std::optional<FormError>& out, std::string& error) {
    // Null clears an error the answer already holds, such as one a list entry copied from its
    // default.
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

bool ReadStatus(const Engine::JsonValue& value, ConsentStatus& out, std::string& error) {
    auto s = value.is_string() ? ConsentStatusFromName(value.get<std::string>()) : std::nullopt;
    if (!s) {
        error = "must be \"unknown\", \"not_required\", \"required\" or \"obtained\"";
        return false;
    }
    out = *s;
    return true;
}

bool ReadPrivacyOptions(const Engine::JsonValue& value, std::optional<PrivacyOptionsRequirementStatus>& out,
                        std::string& error) {
    auto s = value.is_string() ? PrivacyOptionsRequirementStatusFromName(value.get<std::string>()) : std::nullopt;
    if (!s) {
        error = "must be \"unknown\", \"not_required\" or \"required\"";
        return false;
    }
    out = *s;
    return true;
}

bool ReadBool(const Engine::JsonValue& value, bool& out, std::string& error) {
    if (!value.is_boolean()) {
        error = "must be true or false";
        return false;
    }
    out = value.get<bool>();
    return true;
}

// {"delay": ..., "error": ..., "thread": ...}; an update's answer may also carry "status", "privacyOptions"
// and "canRequestAds".
template <typename Answer>
bool ReadAnswer(const Engine::JsonValue& value, Answer& answer, std::string& error) {
    if (!value.is_object()) {
        error = "must be an answer object";
        return false;
    }
    // Members that are absent leave the answer's present values alone, which is how a list entry
    // keeps what it took from the default.
    for (const auto& [key, member] : value.items()) {
        std::string inner;
        bool ok = true;
        if (key == "delay") {
            auto t = Timing::FromJson(member, inner);
            if (t) answer.timing = *t;
            ok = t.has_value();
        } else if (key == "error") {
            ok = ReadError(member, answer.error, inner);
        } else if (key == "thread") {
            auto d = DeliveryFromJson(member, inner);
            if (d) answer.delivery = *d;
            ok = d.has_value();
        } else if constexpr (std::is_same_v<Answer, UpdateAnswer>) {
            if (key == "status") {
                ok = ReadStatus(member, answer.status, inner);
            } else if (key == "privacyOptions") {
                ok = ReadPrivacyOptions(member, answer.privacyOptions, inner);
            } else if (key == "canRequestAds") {
                // Goes through a local because the target is optional: left unset, it means the
                // status decides, which differs from an explicit false.
                bool allowed = false;
                ok = ReadBool(member, allowed, inner);
                if (ok) answer.canRequestAds = allowed;
            } else {
                error = "has an unknown member \"" + key + "\"";
                return false;
            }
        } else {
            error = "has an unknown member \"" + key + "\"";
            return false;
        }
        if (!ok) {
            error = "\"" + key + "\" " + inner;
            return false;
        }
    }
    return true;
}

// One answer (the default from then on) or a list of answers given in turn, each starting from the default.
template <typename Answer>
bool ReadAnswers(const Engine::JsonValue& value, Answer& fallback, std::deque<Answer>& sequence, std::string& error) {
    // A single object edits the default in place and leaves the sequence untouched.
    if (value.is_object()) return ReadAnswer(value, fallback, error);
    if (!value.is_array()) {
        error = "must be an answer object or a list of them";
        return false;
    }
    // Entries are gathered aside and moved over at the end, so a bad entry leaves the previous
    // sequence as it was.
    std::deque<Answer> read;
    for (size_t i = 0; i < value.size(); ++i) {
        Answer next = fallback;
        std::string inner;
        if (!ReadAnswer(value[i], next, inner)) {
            // Entries are counted from 1. For "update": [{}, {"status": 5}] the finished message
            // starts: "update" entry 2 "status" must be.
            error = "entry " + std::to_string(i + 1) + " " + inner;
            return false;
        }
        read.push_back(std::move(next));
    }
    sequence = std::move(read);
    return true;
}

}  // namespace

ConsentPlatform::ConsentPlatform(Engine::Runtime& runtime) : StandIn(runtime, "consent") {
    // A short network round trip: long enough that the menu's own start-up has settled.
    script.update.timing = Timing::AfterSeconds(0.1);
    // Read after the default delay is set, so that a delay given in the profile replaces the 0.1
    // seconds.
    ReadProfileInto(runtime.device().Profile().consent, script, &ReadProfile);
    // Without a data folder statePath stays empty, and StoreState and Reset then leave the disk
    // alone.
    if (runtime.folders().HasDataFolder()) {
        statePath = runtime.folders().DataFolder() / "consent.json";
        LoadStoredState();
    }
    std::string when = script.update.timing.kind == Timing::Kind::Never ? "never answered"
                                                                        : "answered " + script.update.timing.ToString();
    Engine::Log::Info(std::string("Consent platform stand-in: consent ") + ConsentStatusName(script.update.status) +
                      " after an update, " + when + " on the " +
                      (script.update.delivery == Delivery::Worker ? "platform's thread" : "game thread"));
}

ConsentPlatform& ConsentPlatform::Get() { return Engine::Runtime::Get().System<ConsentPlatform>(); }

// Walks the known names in the array's order, not the order of the JSON. The array therefore has
// to list "thread", "status", "privacyOptions" and "canRequestAds" before "update", "formLoad" and
// "formDismiss", whose list entries copy those defaults.
bool ConsentPlatform::ReadProfile(const Engine::JsonValue& json, ConsentScript& into, std::string& error) {
    static const char* const known[] = {"thread",        "status",      "privacyOptions", "canRequestAds",
                                        "singleUseForms", "statusAfterForm", "update",     "formLoad",
                                        "formDismiss",    "geography"};
    if (!IsObjectOf(json, known, error)) return false;
    // The defaults first, so that answers in a list start from them whatever the members' order.
    for (const char* key : known) {
        const Engine::JsonValue* value = Engine::Json::Find(json, key);
        if (value == nullptr) continue;
        const std::string name = key;
        std::string inner;
        bool ok = true;
        if (name == "thread") {
            auto d = DeliveryFromJson(*value, inner);
            // One value sets all three kinds of answer; an answer's own "thread" is read later and
            // replaces it for that answer.
            if (d) into.update.delivery = into.formLoad.delivery = into.formDismiss.delivery = *d;
            ok = d.has_value();
        } else if (name == "status") {
            ok = ReadStatus(*value, into.update.status, inner);
        } else if (name == "statusAfterForm") {
            ok = ReadStatus(*value, into.statusAfterForm, inner);
        } else if (name == "privacyOptions") {
            ok = ReadPrivacyOptions(*value, into.update.privacyOptions, inner);
        } else if (name == "canRequestAds") {
            bool allowed = false;
            ok = ReadBool(*value, allowed, inner);
            if (ok) into.update.canRequestAds = allowed;
        } else if (name == "singleUseForms") {
            ok = ReadBool(*value, into.singleUseForms, inner);
        } else if (name == "geography") {
            std::string g = value->is_string() ? value->get<std::string>() : "";
            ok = g == "eea" || g == "other";
            // With no "geography" member inEea stays unset, and Update then infers the region from
            // the answer's status.
            if (ok) into.inEea = g == "eea";
            else inner = "must be \"eea\" or \"other\"";
        } else if (name == "update") {
            ok = ReadAnswers(*value, into.update, into.updates, inner);
        } else if (name == "formLoad") {
            ok = ReadAnswers(*value, into.formLoad, into.formLoads, inner);
        } else {
            // Only "formDismiss" is left here; a name added to the array needs its own branch
            // above, or it would be read as dismissal answers.
            ok = ReadAnswers(*value, into.formDismiss, into.formDismissals, inner);
        }
        if (!ok) {
            error = "\"" + name + "\" " + inner;
            return false;
        }
    }
    return true;
}

// Restores status and privacy options from the last launch. A missing file is normal and passes
// silently; a bad one is logged, and both values keep their defaults. The ads override is not
// stored, so it does not survive a restart.
void ConsentPlatform::LoadStoredState() {
    if (!Engine::Files::Exists(statePath)) return;
    Engine::FileReadResult file = Engine::Files::ReadAll(statePath);
    auto parsed = file.Ok() ? Engine::Json::Parse(file.bytes) : Engine::JsonParseResult{};
    const Engine::JsonValue* json = parsed.Ok() ? &*parsed.value : nullptr;
    const Engine::JsonValue* stored = json != nullptr ? Engine::Json::Find(*json, "status") : nullptr;
    const Engine::JsonValue* options = json != nullptr ? Engine::Json::Find(*json, "privacyOptions") : nullptr;
    // Both members must pass before either is used, so a half-valid file is not half applied. The
    // ranges, 0 to 3 and 0 to 2, limit what the casts below can receive.
    if (stored == nullptr || !stored->is_number_integer() || stored->get<int>() < 0 || stored->get<int>() > 3 ||
        options == nullptr || !options->is_number_integer() || options->get<int>() < 0 || options->get<int>() > 2) {
        Engine::Log::Warning("Consent platform stand-in: " + statePath.string() +
                             " is unreadable; it starts without stored consent");
        return;
    }
    std::lock_guard lock(stateMutex);
    status = static_cast<ConsentStatus>(stored->get<int>());
    privacyOptions = static_cast<PrivacyOptionsRequirementStatus>(options->get<int>());
}

// Takes stateMutex itself, so callers must have released it: std::mutex is not recursive. The lock
// covers only copying the values, not the disk write. A failed write is logged and the state in
// memory stands.
void ConsentPlatform::StoreState() {
    if (statePath.empty()) return;
    Engine::JsonValue json = Engine::JsonValue::object();
    {
        std::lock_guard lock(stateMutex);
        json["status"] = static_cast<int>(status);
        json["privacyOptions"] = static_cast<int>(privacyOptions);
    }
    Engine::FileResult written = Engine::Files::WriteAtomic(statePath, Engine::Json::Dump(json));
    if (!written.Ok()) Engine::Log::Error("Consent platform stand-in: cannot store consent: " + written.message);
}

void ConsentPlatform::SetStatusLocked(ConsentStatus value) {
    status = value;
    // Other statuses leave the override alone: with an override of false, moving to NotRequired
    // still refuses ads, while moving to Obtained allows them.
    if (value == ConsentStatus::Obtained) canRequestAdsOverride.reset();
}

// Checks the two stages of a form's life: on screen, or loading in order to be shown.
// LoadConsentForm does not consult it, so a form may be loaded while another is showing.
std::optional<FormError> ConsentPlatform::FormBusy() const {
    if (shownForm) return FormError{FormError::InvalidOperation, "A form is already showing"};
    if (formLoadingToShow) return FormError{FormError::InvalidOperation, "A form is already loading to show"};
    return std::nullopt;
}

// Asks for fresh consent information. The state step applies the scripted answer and saves it; the
// completion step then reports the error, if there is one. A failed update changes neither the
// status nor the privacy options.
void ConsentPlatform::Update(const ConsentRequestParameters& parameters, CompletionCallback onComplete) {
    updateParameters.push_back(parameters);
    Record("Update", ToJson(parameters));
    // Taken now and captured by value, so changing the script afterwards does not alter an update
    // already pending.
    UpdateAnswer answer = script.NextUpdate();
    // The debug geography wins, then the scripted region, then the status. A Required answer with
    // no region set counts as EEA and makes privacy options Required; with the region "other" and
    // no debug setting they become NotRequired.
    bool eea = parameters.debugSettings.debugGeography == DebugGeography::EEA ||
               script.inEea.value_or(answer.status == ConsentStatus::Required);
    if (!answer.privacyOptions)
        answer.privacyOptions = eea ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
    // Carries the status from the state step to the completion step, so the record shows what this
    // update left behind even if the status changes in between.
    auto result = std::make_shared<ConsentStatus>(ConsentStatus::Unknown);
    scheduler.Schedule(
        "Update", answer.timing, answer.delivery,
        [this, answer, result, done = std::move(onComplete)](const Stamp& stamp) {
            Engine::JsonValue args = {{"error", ToJson(answer.error)}};
            if (!answer.error) args["status"] = ConsentStatusName(*result);
            Record("Update.done", std::move(args), stamp);
            if (done) done(answer.error);
        },
        [this, answer, result] {
            {
                std::lock_guard lock(stateMutex);
                if (!answer.error) {
                    // Consent once given is stored; an update does not ask for it again until a reset.
                    if (!(answer.status == ConsentStatus::Required && status == ConsentStatus::Obtained))
                        SetStatusLocked(answer.status);
                    privacyOptions = *answer.privacyOptions;
                    // Must follow SetStatusLocked, which clears the override on Obtained; the
                    // other way round, an answer with both Obtained and canRequestAds false would
                    // lose its refusal.
                    if (answer.canRequestAds) canRequestAdsOverride = answer.canRequestAds;
                }
                *result = status;
            }
            // Called after the lock's scope has closed, because StoreState locks the same mutex.
            if (!answer.error) StoreState();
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

// An override decides if there is one; otherwise NotRequired and Obtained allow ads, while Unknown
// and Required do not. For example, Obtained with an override of false gives false.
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

// Clears the status, privacy options and override, then deletes the stored file so the next launch
// starts without consent. Pending answers are not cancelled: an update still under way applies its
// result afterwards. If the delete fails, that is logged and the state in memory is still cleared.
void ConsentPlatform::Reset() {
    Record("Reset");
    {
        std::lock_guard lock(stateMutex);
        status = ConsentStatus::Unknown;
        privacyOptions = PrivacyOptionsRequirementStatus::Unknown;
        canRequestAdsOverride.reset();
        ++resets;
    }
    if (statePath.empty()) return;
    Engine::FileResult removed = Engine::Files::Delete(statePath);
    if (!removed.Ok()) Engine::Log::Error("Consent platform stand-in: cannot clear stored consent: " + removed.message);
}

// Sets the status outright: unlike an update, it can turn Obtained back into Required.
void ConsentPlatform::SetConsentStatus(ConsentStatus value) {
    {
        std::lock_guard lock(stateMutex);
        SetStatusLocked(value);
    }
    StoreState();
}

// Passing nullopt hands the decision back to the status. Nothing is written to disk, since the
// override is not part of the stored state.
void ConsentPlatform::SetCanRequestAds(std::optional<bool> value) {
    std::lock_guard lock(stateMutex);
    canRequestAdsOverride = value;
}

void ConsentPlatform::SetPrivacyOptionsRequirementStatus(PrivacyOptionsRequirementStatus value) {
    {
        std::lock_guard lock(stateMutex);
        privacyOptions = value;
    }
    StoreState();
}

// Ends a form request that puts nothing on screen: a refusal, a failed load, or no form needed. It
// has no state step, so consent stays as it was.
void ConsentPlatform::Answer(const char* call, const FormAnswer& how, std::optional<FormError> error,
                             CompletionCallback done) {
    std::string name = std::string(call) + ".done";
    scheduler.Schedule(call, how.timing, how.delivery,
                       [this, name, error, done = std::move(done)](const Stamp& stamp) {
                           Record(name, {{"error", ToJson(error)}}, stamp);
                           if (done) done(error);
                       });
}

void ConsentPlatform::LoadConsentForm(FormLoadCallback onLoaded) {
    Record("LoadConsentForm");
    FormAnswer answer = script.NextFormLoad();
    // A holder shared by both steps: the state step puts the form in, the completion step hands it
    // out. On a scripted error it stays empty, so the caller gets a null form with the error and
    // no form id is used up.
    auto made = std::make_shared<std::shared_ptr<ConsentForm>>();
    scheduler.Schedule(
        "FormLoad", answer.timing, answer.delivery,
        [this, answer, made, done = std::move(onLoaded)](const Stamp& stamp) {
            Engine::JsonValue args = {{"error", ToJson(answer.error)}};
            if (*made) args["form"] = (*made)->Id();
            Record("LoadConsentForm.done", std::move(args), stamp);
            if (done) done(*made, answer.error);
        },
        [this, answer, made] {
            if (!answer.error) *made = std::make_shared<ConsentForm>(nextFormId++, ConsentForm::Kind::Consent);
        });
}

void ConsentPlatform::ShowConsentForm(const std::shared_ptr<ConsentForm>& form, CompletionCallback onDismissed) {
    Record("ShowConsentForm", {{"form", form ? Engine::JsonValue(form->Id()) : Engine::JsonValue(nullptr)}});
    // Refusals skip the scripted delay but use the dismissal's delivery, so the callback arrives
    // the way a dismissal would by default. They take no entry from the dismissal list; only
    // ShowForm does that.
    FormAnswer now{std::nullopt, Timing::AtOnce(), script.formDismiss.delivery};
    if (!form) {
        Answer("ShowConsentForm", now, FormError{FormError::InvalidOperation, "No form to show"},
               std::move(onDismissed));
    } else if (auto busy = FormBusy()) {
        Answer("ShowConsentForm", now, busy, std::move(onDismissed));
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
    // The status is copied under the lock, which is released before anything is scheduled.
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
    // Checked before NextFormLoad, so a refused call does not use up a scripted load.
    if (auto busy = FormBusy()) {
        Answer(call, FormAnswer{std::nullopt, Timing::AtOnce(), script.formDismiss.delivery}, busy,
               std::move(onDismissed));
        return;
    }
    FormAnswer load = script.NextFormLoad();
    if (load.error) {
        // Reports the load error with the load's own timing. The loading flag has not been raised
        // yet, so nothing needs undoing.
        Answer(call, load, load.error, std::move(onDismissed));
        return;
    }
    // The form shows once it has loaded.
    formLoadingToShow = true;
    // No completion step is given, because the caller's callback has to wait for the dismissal;
    // ShowForm schedules it there. The name "FormLoad" lets CompleteFormLoad release this load as
    // well as one from LoadConsentForm.
    scheduler.Schedule("FormLoad", load.timing, load.delivery, nullptr, [this, call, done = std::move(onDismissed)] {
        // From here shownForm does the guarding. Left set, this flag would make FormBusy refuse
        // every later form.
        formLoadingToShow = false;
        ShowForm(std::make_shared<ConsentForm>(nextFormId++, ConsentForm::Kind::Consent), done, call);
    });
}

void ConsentPlatform::ShowPrivacyOptionsForm(CompletionCallback onDismissed) {
    Record("ShowPrivacyOptionsForm");
    if (auto busy = FormBusy()) {
        Answer("ShowPrivacyOptionsForm", FormAnswer{std::nullopt, Timing::AtOnce(), script.formDismiss.delivery},
               busy, std::move(onDismissed));
        return;
    }
    // The form is made on the spot: there is no scripted load, and the current status is not
    // consulted.
    ShowForm(std::make_shared<ConsentForm>(nextFormId++, ConsentForm::Kind::PrivacyOptions), std::move(onDismissed),
             "ShowPrivacyOptionsForm");
}

// Puts a form on screen and schedules its dismissal, which comes either from the script's timing
// or from DismissForm and DismissFormWithError. Callers check FormBusy first or, after a load,
// rely on the flag that kept other forms out.
void ConsentPlatform::ShowForm(const std::shared_ptr<ConsentForm>& form, CompletionCallback onDismissed,
                               const char* call) {
    ++form->showCount;
    shownForm = form;
    // Shared by the dismiss calls, which write the player's answer, and the scheduled steps, which
    // read it. The steps hold their own reference, so it outlives the reset of shownDismissal.
    auto dismissal = std::make_shared<Dismissal>();
    shownDismissal = dismissal;
    FormAnswer how = script.NextFormDismiss();
    std::string name = std::string(call) + ".done";
    int formId = form->Id();
    shownAnswerId = scheduler.Schedule(
        "Dismiss", how.timing, how.delivery,
        [this, name, formId, dismissal, done = std::move(onDismissed)](const Stamp& stamp) {
            Engine::JsonValue args = {{"form", formId}, {"error", ToJson(dismissal->error)}};
            if (dismissal->choice) args["choice"] = ChoiceName(*dismissal->choice);
            Record(name, std::move(args), stamp);
            if (done) done(dismissal->error);
        },
        [this, form, dismissal, how] {
            // Dismissed by its timing rather than by the player.
            if (!dismissal->choice && !dismissal->error) {
                // With no player answer, the script's error is used if it has one; otherwise the
                // form counts as consented to.
                if (how.error)
                    dismissal->error = how.error;
                else
                    dismissal->choice = Choice::Consent;
            }
            // Consent and DoNotConsent both lead to statusAfterForm, since the form has been
            // answered either way. Close and errors keep the earlier status and write nothing.
            if (!dismissal->error && dismissal->choice != Choice::Close) {
                {
                    std::lock_guard lock(stateMutex);
                    SetStatusLocked(script.statusAfterForm);
                }
                StoreState();
            }
            // Cleared before formHidden is raised, so subscribers already find no form showing and
            // may ask for another. The captured pointer keeps the form alive for the event.
            if (shownForm == form) {
                shownForm.reset();
                shownDismissal.reset();
                shownAnswerId = 0;
            }
            formHidden.Raise(*form);
        });
    // Raised after scheduling, when shownAnswerId holds the id that DismissForm needs to complete
    // this form.
    formShown.Raise(*form);
}

bool ConsentPlatform::DismissForm(Choice choice) {
    if (!shownForm) return false;
    Record("DismissForm", {{"form", shownForm->Id()}, {"choice", ChoiceName(choice)}});
    // The choice has to be in place before Complete, because the state step reads it; otherwise
    // the form would count as dismissed by its timing and a Close would turn into Consent.
    shownDismissal->choice = choice;
    return scheduler.Complete(shownAnswerId);
}

bool ConsentPlatform::DismissFormWithError(const FormError& error) {
    if (!shownForm) return false;
    Record("DismissForm", {{"form", shownForm->Id()}, {"error", ToJson(error)}});
    // With an error set, the state step leaves the consent status alone and the caller's callback
    // receives this error.
    shownDismissal->error = error;
    return scheduler.Complete(shownAnswerId);
}

// The names here must match those given to Schedule, or the pending answers would not be found.
bool ConsentPlatform::CompleteUpdate() { return scheduler.CompleteFirst("Update"); }
bool ConsentPlatform::CompleteFormLoad() { return scheduler.CompleteFirst("FormLoad"); }

}  // namespace Sdk::Consent
