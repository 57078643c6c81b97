/*
 * Runs a scripted consent platform in a bare runtime and checks when, on which thread and with
 * what result its answers arrive. A test writes the answer it wants into the script, makes a
 * request and steps frames. Answers come on a worker thread unless the script says otherwise, and
 * the callbacks only queue the real work, which the game thread does when it drains the queue.
 * Requests are therefore commonly followed by two frames. Tests of stored consent and of the log
 * build their own runtime over a temporary folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "sdk/consent/ConsentPlatform.h"
#include "tests/support/TempFolder.h"

using namespace Sdk;
using namespace Sdk::Consent;

namespace {

Engine::RuntimeOptions Options(const std::string& dataDir = {}) {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    o.dataDir = dataDir;
    return o;
}

// What a game does with an answer: note where it came, then queue the real work for the game thread.
struct Answers {
    // Guards callbackThreads, which workers append to. The other lists are filled by queued
    // handlers on the game thread and read there, so they need no lock.
    std::mutex mutex;
    std::vector<std::thread::id> callbackThreads;
    std::vector<std::thread::id> handlerThreads;
    std::vector<std::optional<FormError>> errors;
    std::vector<std::shared_ptr<ConsentForm>> forms;

    // The returned callback keeps a pointer to this object and a reference to the queue, so both
    // must live until the answer has been handled.
    ConsentPlatform::CompletionCallback Completion(Engine::DispatchQueue& queue) {
        return [this, &queue](const std::optional<FormError>& error) {
            Noted();
            // The error is captured by value: the parameter is a reference good only for the call,
            // and the handler runs later.
            queue.Enqueue([this, error] {
                handlerThreads.push_back(std::this_thread::get_id());
                errors.push_back(error);
            });
        };
    }
    // A load adds one entry to forms and one to errors. After a load, a later completion's error
    // is therefore at index 1, not 0.
    ConsentPlatform::FormLoadCallback Loaded(Engine::DispatchQueue& queue) {
        return [this, &queue](std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error) {
            Noted();
            queue.Enqueue([this, form, error] {
                handlerThreads.push_back(std::this_thread::get_id());
                forms.push_back(form);
                errors.push_back(error);
            });
        };
    }
    // Every handler adds exactly one entry to errors, an empty one on success, so the size is the
    // number of answers handled.
    size_t Handled() const { return errors.size(); }

private:
    // Runs on whichever thread the platform calls back on, hence the lock.
    void Noted() {
        std::lock_guard lock(mutex);
        callbackThreads.push_back(std::this_thread::get_id());
    }
};

// Builds one entry for the script's update list. Timing and delivery are not set, so they keep the
// defaults of UpdateAnswer and not what SetUp wrote.
UpdateAnswer Answer(ConsentStatus status,
                    PrivacyOptionsRequirementStatus privacy = PrivacyOptionsRequirementStatus::NotRequired,
                    std::optional<FormError> error = std::nullopt) {
    UpdateAnswer answer;
    answer.status = status;
    answer.privacyOptions = privacy;
    answer.error = std::move(error);
    return answer;
}

// The order of members matters: consent refers into rt, so rt has to be built first.
struct ConsentPlatformTest : ::testing::Test {
    Engine::Runtime rt{Options()};
    ConsentPlatform& consent = rt.System<ConsentPlatform>();
    Answers answers;

    void SetUp() override {
        // Changes only the script's default update; entries a test adds to the update list carry
        // their own timing.
        consent.script.update.timing = Timing::AtOnce();
        rt.Step();
    }
    void Update() { consent.Update({}, answers.Completion(rt.dispatch())); }
};

// One row of the timing test. The frame length is part of it because a delay in seconds turns into
// a number of frames only through it.
struct TimingCase {
    const char* name;
    Timing timing;
    double frameSeconds;
    // Frames after which the answer has not yet been handled, and after which it has (-1: never).
    int notAfter;
    int handledAfter;
};

// The shared fixture already derives from Test, so only the parameter interface is added to it.
class ConsentTimingTest : public ConsentPlatformTest, public ::testing::WithParamInterface<TimingCase> {};

// The answer must be absent after notAfter frames and present after handledAfter. For
// "three_frames" that is 3 frames with nothing, then 4 - 3 = 1 more. For "half_a_second" five
// frames of 0.1 make up the delay and the sixth handles the answer.
TEST_P(ConsentTimingTest, AnswerIsHandledAtTheDrainAfterItIsDue) {
    const TimingCase& c = GetParam();
    consent.script.update.timing = c.timing;
    Update();
    rt.StepFrames(c.notAfter, c.frameSeconds);
    EXPECT_EQ(answers.Handled(), 0u);
    // A request that is never answered stays pending and cannot be completed by hand either, which
    // sets it apart from the manual timing.
    if (c.handledAfter < 0) {
        rt.StepFrames(200, c.frameSeconds);
        EXPECT_EQ(answers.Handled(), 0u);
        EXPECT_FALSE(consent.CompleteUpdate());
        EXPECT_EQ(consent.PendingUpdates(), 1u);
        return;
    }
    rt.StepFrames(c.handledAfter - c.notAfter, c.frameSeconds);
    EXPECT_EQ(answers.Handled(), 1u);
    rt.StepFrames(10, c.frameSeconds);
    EXPECT_EQ(answers.Handled(), 1u) << "answered more than once";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Timings, ConsentTimingTest,
                         ::testing::Values(TimingCase{"at_once", Timing::AtOnce(), 1.0 / 60, 1, 2},
                                           TimingCase{"three_frames", Timing::AfterFrames(3), 1.0 / 60, 3, 4},
                                           TimingCase{"half_a_second", Timing::AfterSeconds(0.5), 0.1, 5, 6},
                                           TimingCase{"never", Timing::Never(), 1.0 / 60, 5, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Time alone never answers a manual request. The first completion finds the waiting request, the
// second finds none and returns false, and one frame is then enough to handle the answer.
TEST_F(ConsentPlatformTest, ManualAnswerWaitsForCompletion) {
    consent.script.update.timing = Timing::Manual();
    Update();
    rt.StepFrames(100);
    EXPECT_EQ(answers.Handled(), 0u);
    EXPECT_TRUE(consent.CompleteUpdate());
    EXPECT_FALSE(consent.CompleteUpdate());
    rt.Step();
    EXPECT_EQ(answers.Handled(), 1u);
}

// The callback and its handler run on different threads: the platform calls back from a worker,
// but the queued part runs on the thread that steps the runtime, which is the test's own.
TEST_F(ConsentPlatformTest, WorkerAnswersReachTheGameOnlyThroughTheQueue) {
    std::thread::id game = std::this_thread::get_id();
    Update();
    rt.StepFrames(2);
    ASSERT_EQ(answers.callbackThreads.size(), 1u);
    EXPECT_NE(answers.callbackThreads[0], game);
    ASSERT_EQ(answers.handlerThreads.size(), 1u);
    EXPECT_EQ(answers.handlerThreads[0], game);
    EXPECT_EQ(consent.Answers().WorkerThreadIds().size(), 1u);
}

// With this delivery the callback itself already runs on the game thread and no worker is started.
TEST_F(ConsentPlatformTest, GameThreadDeliveryCallsBackAtTheDrain) {
    consent.script.update.delivery = Delivery::GameThread;
    Update();
    rt.StepFrames(2);
    ASSERT_EQ(answers.callbackThreads.size(), 1u);
    EXPECT_EQ(answers.callbackThreads[0], std::this_thread::get_id());
    EXPECT_TRUE(consent.Answers().WorkerThreadIds().empty());
}

TEST_F(ConsentPlatformTest, ConcurrentWorkerIsJoinedByTheTest) {
    // Without the per-frame join the answer races the frames, as a real platform's does.
    consent.Answers().autoJoin = false;
    // Scripted before the request is made, because the request may be answered as soon as a worker
    // runs.
    consent.script.updates.push_back(Answer(ConsentStatus::Required));
    Update();
    // The worker runs in real time, so no fixed number of frames would do. Frames of zero length
    // are stepped until the answer is handled, with a high limit so that a lost answer fails the
    // test instead of hanging it.
    bool handled = rt.StepUntil([&] { return answers.Handled() == 1; }, 1000000, 0.0);
    // The worker has to be finished before the status is read and before the fixture goes away.
    consent.Answers().JoinWorkers();
    EXPECT_TRUE(handled);
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Required);
}

// The two scripted answers are used in order, one per update. The second carries statuses that
// differ from the first, so if an answer with an error were applied, the last check would see
// NotRequired.
TEST_F(ConsentPlatformTest, UpdateAppliesItsStatusesAndAnErrorLeavesThemAlone) {
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(consent.CanRequestAds());
    consent.script.updates.push_back(Answer(ConsentStatus::Required, PrivacyOptionsRequirementStatus::Required));
    consent.script.updates.push_back(Answer(ConsentStatus::NotRequired, PrivacyOptionsRequirementStatus::NotRequired,
                                            FormError{FormError::Network, "offline"}));
    Update();
    rt.StepFrames(2);
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Required);
    EXPECT_EQ(consent.GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
    // Required means consent is still to be asked for, so ads stay off until it is obtained.
    EXPECT_FALSE(consent.CanRequestAds());
    Update();
    rt.StepFrames(2);
    // Must stop the test when it fails, as the lines below index both entries.
    ASSERT_EQ(answers.errors.size(), 2u);
    EXPECT_FALSE(answers.errors[0].has_value());
    ASSERT_TRUE(answers.errors[1].has_value());
    EXPECT_EQ(answers.errors[1]->code, FormError::Network);
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Required);
}

// As the platform does, the privacy options are required in the EEA: where the update asks for consent, where
// the device profile puts the device, or where the request's debug geography says so; elsewhere not.
TEST_F(ConsentPlatformTest, PrivacyOptionsAreRequiredInTheEea) {
    struct Case {
        const char* where;
        ConsentStatus status;
        std::optional<bool> inEea;
        DebugGeography debug;
        PrivacyOptionsRequirementStatus expected;
    };
    const auto required = PrivacyOptionsRequirementStatus::Required, notRequired = PrivacyOptionsRequirementStatus::NotRequired;
    // The rows also fix which source wins. "profile elsewhere" shows the device profile overriding
    // a status of Required, and "debug geography EEA" shows the debug setting overriding a profile
    // that says elsewhere.
    for (const Case& c : {Case{"consent asked for", ConsentStatus::Required, std::nullopt, DebugGeography::Disabled, required},
                          Case{"no consent needed", ConsentStatus::NotRequired, std::nullopt, DebugGeography::Disabled, notRequired},
                          Case{"profile in the EEA", ConsentStatus::NotRequired, true, DebugGeography::Disabled, required},
                          Case{"profile elsewhere", ConsentStatus::Required, false, DebugGeography::Disabled, notRequired},
                          Case{"debug geography EEA", ConsentStatus::NotRequired, false, DebugGeography::EEA, required}}) {
        // A fresh answer has no privacy requirement of its own, so the platform has to work one
        // out and nothing carries over from the row before.
        consent.script.update = UpdateAnswer{};
        consent.script.update.status = c.status;
        // An empty value means the profile does not say where the device is, which leaves the
        // status to decide.
        consent.script.inEea = c.inEea;
        ConsentRequestParameters parameters;
        parameters.debugSettings.debugGeography = c.debug;
        consent.Update(parameters, answers.Completion(rt.dispatch()));
        rt.StepFrames(2);
        EXPECT_EQ(consent.GetPrivacyOptionsRequirementStatus(), c.expected) << c.where;
    }
    // A scripted requirement still wins.
    consent.script.update.privacyOptions = notRequired;
    // On its own this would give Required, as the row "profile in the EEA" shows, so the result
    // below can only come from the script.
    consent.script.inEea = true;
    Update();
    rt.StepFrames(2);
    EXPECT_EQ(consent.GetPrivacyOptionsRequirementStatus(), notRequired);
}

// The script answers Required to both updates. The first must not undo consent already given;
// after Reset the same answer takes effect.
TEST_F(ConsentPlatformTest, GivenConsentIsKeptUntilReset) {
    consent.script.update.status = ConsentStatus::Required;
    consent.SetConsentStatus(ConsentStatus::Obtained);
    Update();
    rt.StepFrames(2);
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(consent.CanRequestAds());
    consent.Reset();
    EXPECT_EQ(consent.ResetCount(), 1);
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Unknown);
    Update();
    rt.StepFrames(2);
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Required);
    // An explicit setting overrides what the status implies: consent is still Required here, yet
    // ads are allowed.
    consent.SetCanRequestAds(true);
    EXPECT_TRUE(consent.CanRequestAds());
}

// Each request leaves two records: the call, made on the game thread, and "Update.done", written
// on the worker that answers. The frames in between put the answer before Reset in the list.
TEST_F(ConsentPlatformTest, ParametersAndCallsAreRecordedInOrder) {
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = true;
    parameters.debugSettings.debugGeography = DebugGeography::EEA;
    parameters.debugSettings.testDeviceHashedIds = {"SIMULATOR", "ABC"};
    consent.Update(parameters, answers.Completion(rt.dispatch()));
    rt.StepFrames(2);
    consent.Reset();
    ASSERT_EQ(consent.UpdateParameters().size(), 1u);
    EXPECT_TRUE(consent.UpdateParameters()[0].tagForUnderAgeOfConsent);
    EXPECT_EQ(consent.UpdateParameters()[0].debugSettings.testDeviceHashedIds,
              parameters.debugSettings.testDeviceHashedIds);
    EXPECT_EQ(consent.Records().Calls("consent"), (std::vector<std::string>{"Update", "Update.done", "Reset"}));
    auto records = consent.Records().Records();
    // Arguments are recorded by name, so an enum appears as its text.
    EXPECT_EQ(records[0].args["debugGeography"], "EEA");
    EXPECT_TRUE(records[0].onGameThread);
    EXPECT_FALSE(records[1].onGameThread);
    // No status was scripted, so this is the one an update gives by default.
    EXPECT_EQ(records[1].args["status"], "NotRequired");
}

// Showing a form takes effect at once, but its completion waits for the player. DismissForm stands
// in for the player's choice.
TEST_F(ConsentPlatformTest, ShownFormCompletesWhenDismissed) {
    std::vector<std::string> seen;
    consent.formShown.Subscribe([&](const ConsentForm& f) { seen.push_back("shown " + std::to_string(f.Id())); });
    consent.formHidden.Subscribe([&](const ConsentForm& f) { seen.push_back("hidden " + std::to_string(f.Id())); });
    consent.SetConsentStatus(ConsentStatus::Required);
    // Loading needs frames like any other answer; the form is in the list only after the queue has
    // been drained.
    consent.LoadConsentForm(answers.Loaded(rt.dispatch()));
    rt.StepFrames(2);
    ASSERT_EQ(answers.forms.size(), 1u);
    ASSERT_TRUE(answers.forms[0]);
    consent.ShowConsentForm(answers.forms[0], answers.Completion(rt.dispatch()));
    EXPECT_EQ(consent.ShownForm(), answers.forms[0]);
    rt.StepFrames(100);
    // The one answer handled so far is the load's, even after 100 frames with the form open.
    EXPECT_EQ(answers.Handled(), 1u) << "completed before the player answered";
    EXPECT_TRUE(consent.DismissForm(ConsentPlatform::Choice::DoNotConsent));
    EXPECT_FALSE(consent.ShownForm());
    rt.Step();
    ASSERT_EQ(answers.Handled(), 2u);
    EXPECT_FALSE(answers.errors[1].has_value());
    // Declining counts as an answer too: the status says that the player has chosen, not what was
    // chosen.
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Obtained);
    // The id in both events is the same, so the form that was hidden is the one that was shown.
    EXPECT_EQ(seen, (std::vector<std::string>{"shown 1", "hidden 1"}));
    EXPECT_FALSE(consent.DismissForm());
}

// One way of showing a form a second time. With showTwice the same form is passed again, otherwise
// none is; with overlap the first is still open when the second is requested.
struct FormCase {
    const char* name;
    bool singleUse;
    bool showTwice;
    bool overlap;
    bool expectSecondError;
};

class ConsentFormReuseTest : public ConsentPlatformTest, public ::testing::WithParamInterface<FormCase> {};

// Loads a form, shows it and then shows again as the case describes. A refused second show still
// calls back, with an error, so the caller is never left waiting.
TEST_P(ConsentFormReuseTest, SecondShow) {
    const FormCase& c = GetParam();
    consent.script.singleUseForms = c.singleUse;
    consent.LoadConsentForm(answers.Loaded(rt.dispatch()));
    rt.StepFrames(2);
    auto form = answers.forms.at(0);
    consent.ShowConsentForm(form, answers.Completion(rt.dispatch()));
    if (!c.overlap) consent.DismissForm();
    rt.Step();
    consent.ShowConsentForm(c.showTwice ? form : nullptr, answers.Completion(rt.dispatch()));
    // A refused show leaves nothing on screen to dismiss. In the overlap case the form on screen
    // is the first one, which is meant to stay open.
    if (consent.ShownForm() && !c.overlap) consent.DismissForm();
    rt.StepFrames(2);
    // The load, the first show unless it is still up, the second show.
    ASSERT_EQ(answers.errors.size(), c.overlap ? 2u : 3u);
    // The second show is the last request to finish in each case, so its result is the last entry.
    EXPECT_EQ(answers.errors.back().has_value(), c.expectSecondError);
    if (c.expectSecondError) {
        EXPECT_EQ(answers.errors.back()->code, FormError::InvalidOperation);
    }
}

// "single_use" and "reusable" differ only in the script's setting, so that setting alone decides
// whether an old form may be shown again.
INSTANTIATE_TEST_SUITE_P(Forms, ConsentFormReuseTest,
                         ::testing::Values(FormCase{"reusable", false, true, false, false},
                                           FormCase{"single_use", true, true, false, true},
                                           FormCase{"no_form", false, false, false, true},
                                           FormCase{"while_showing", false, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list holds one failing load, which the first request uses up. The second falls back to the
// script's default load and gets a form.
TEST_F(ConsentPlatformTest, FormLoadErrorGivesNoForm) {
    consent.script.formLoads.push_back({FormError{FormError::Internal, "no form"}});
    consent.LoadConsentForm(answers.Loaded(rt.dispatch()));
    consent.LoadConsentForm(answers.Loaded(rt.dispatch()));
    rt.StepFrames(2);
    ASSERT_EQ(answers.forms.size(), 2u);
    EXPECT_FALSE(answers.forms[0]);
    EXPECT_EQ(answers.errors[0]->message, "no form");
    EXPECT_TRUE(answers.forms[1]);
}

// Goes through the three outcomes in turn on one platform: no form needed, a form shown and
// answered, and a form that fails to load. The completion is called once in each, so the count
// rises from 1 to 3.
TEST_F(ConsentPlatformTest, LoadAndShowIfRequired) {
    consent.SetConsentStatus(ConsentStatus::NotRequired);
    consent.LoadAndShowConsentFormIfRequired(answers.Completion(rt.dispatch()));
    EXPECT_FALSE(consent.ShownForm());
    // Even with nothing to show, the completion comes through the queue and not inside the call.
    rt.StepFrames(2);
    EXPECT_EQ(answers.Handled(), 1u);

    consent.SetConsentStatus(ConsentStatus::Required);
    consent.LoadAndShowConsentFormIfRequired(answers.Completion(rt.dispatch()));
    rt.Step();
    ASSERT_TRUE(consent.ShownForm());
    rt.StepFrames(5);
    // Still the count from the first part: with the form open, the second request has not
    // completed.
    EXPECT_EQ(answers.Handled(), 1u);
    consent.DismissForm();
    rt.Step();
    EXPECT_EQ(answers.Handled(), 2u);
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Obtained);

    // Consent was obtained above; clearing it and setting Required makes a form necessary again.
    consent.Reset();
    consent.SetConsentStatus(ConsentStatus::Required);
    consent.script.formLoads.push_back({FormError{FormError::Network, "offline"}});
    consent.LoadAndShowConsentFormIfRequired(answers.Completion(rt.dispatch()));
    rt.StepFrames(2);
    EXPECT_FALSE(consent.ShownForm());
    ASSERT_EQ(answers.Handled(), 3u);
    EXPECT_EQ(answers.errors[2]->code, FormError::Network);
}

TEST_F(ConsentPlatformTest, DismissalByTimingOrWithAnError) {
    // Three frames until the form closes by itself and one more to handle the completion, hence
    // the four frames below.
    consent.script.formDismiss.timing = Timing::AfterFrames(3);
    consent.ShowPrivacyOptionsForm(answers.Completion(rt.dispatch()));
    ASSERT_TRUE(consent.ShownForm());
    EXPECT_EQ(consent.ShownForm()->GetKind(), ConsentForm::Kind::PrivacyOptions);
    rt.StepFrames(4);
    EXPECT_EQ(answers.Handled(), 1u);
    EXPECT_FALSE(answers.errors[0].has_value());

    // Back to waiting for a call, so that the form stays open until the test ends it with an
    // error.
    consent.script.formDismiss.timing = Timing::Manual();
    consent.ShowPrivacyOptionsForm(answers.Completion(rt.dispatch()));
    consent.DismissFormWithError({FormError::Internal, "crashed"});
    rt.Step();
    ASSERT_EQ(answers.Handled(), 2u);
    EXPECT_EQ(answers.errors[1]->message, "crashed");
}

// SetCanRequestAds(false) is a standing refusal. Closing the form leaves it in place, while giving
// consent lifts it without another call to SetCanRequestAds.
TEST_F(ConsentPlatformTest, ObtainedConsentEndsARefusalOfAds) {
    consent.SetConsentStatus(ConsentStatus::Required);
    consent.SetCanRequestAds(false);
    consent.ShowPrivacyOptionsForm(answers.Completion(rt.dispatch()));
    consent.DismissForm(ConsentPlatform::Choice::Close);
    rt.Step();
    EXPECT_FALSE(consent.CanRequestAds()) << "closing the form gives no consent";
    consent.ShowPrivacyOptionsForm(answers.Completion(rt.dispatch()));
    consent.DismissForm(ConsentPlatform::Choice::Consent);
    rt.Step();
    EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(consent.CanRequestAds());
}

TEST_F(ConsentPlatformTest, AFormRequestWhileOneIsOpenIsRefusedAtOnceAndTheFirstStillCompletes) {
    consent.SetConsentStatus(ConsentStatus::Required);
    // Keeps the form loading for a few frames, so that other requests can arrive before it is on
    // screen.
    consent.script.formLoad.timing = Timing::AfterFrames(3);
    consent.LoadAndShowConsentFormIfRequired(answers.Completion(rt.dispatch()));
    rt.Step();
    ASSERT_FALSE(consent.ShownForm()) << "still loading";
    // Nothing is shown yet, but the first request already holds the place from the moment it was
    // made, so this one and the next are refused.
    consent.LoadAndShowConsentFormIfRequired(answers.Completion(rt.dispatch()));
    consent.ShowPrivacyOptionsForm(answers.Completion(rt.dispatch()));
    rt.StepFrames(3);
    // Both entries are the refusals. The first request has no answer yet, because its form has
    // only just come up.
    ASSERT_EQ(answers.Handled(), 2u);
    for (const auto& refused : answers.errors) {
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->code, FormError::InvalidOperation);
    }
    ASSERT_TRUE(consent.ShownForm());
    // A third refusal, this time with the form on screen; it must not disturb that form.
    consent.LoadAndShowConsentFormIfRequired(answers.Completion(rt.dispatch()));
    rt.StepFrames(2);
    ASSERT_EQ(answers.Handled(), 3u);
    EXPECT_TRUE(answers.errors[2].has_value());
    EXPECT_TRUE(consent.DismissForm());
    rt.Step();
    // Three refusals plus the first request's completion, which comes last although it was asked
    // for first.
    ASSERT_EQ(answers.Handled(), 4u);
    EXPECT_FALSE(answers.errors[3].has_value()) << "the first request's own completion";
}

// Each launch is a new runtime over the same folder, as a restarted game would be. Every launch
// scripts Required, so a status of Obtained after an update can come only from what was stored.
TEST(ConsentStoreTest, ConsentIsKeptInTheDataFolderAcrossLaunchesUntilReset) {
    TestSupport::TempFolder folder;
    auto launch = [&] {
        auto rt = std::make_unique<Engine::Runtime>(Options(folder.Path().string()));
        rt->System<ConsentPlatform>().script.update.timing = Timing::AtOnce();
        rt->System<ConsentPlatform>().script.update.status = ConsentStatus::Required;
        return rt;
    };
    auto update = [](Engine::Runtime& rt) {
        // The callback may be null; the statuses are still applied.
        rt.System<ConsentPlatform>().Update({}, nullptr);
        rt.StepFrames(2);
    };
    {
        // The braces end each runtime before the next one opens the folder, so what the next reads
        // is what is on disk.
        auto rt = launch();
        auto& consent = rt->System<ConsentPlatform>();
        EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Unknown);
        update(*rt);
        // One frame is enough for the form to load and show; the choice made after it is what gets
        // stored.
        consent.LoadAndShowConsentFormIfRequired(nullptr);
        rt->Step();
        ASSERT_TRUE(consent.DismissForm(ConsentPlatform::Choice::Consent));
        rt->Step();
        ASSERT_EQ(consent.GetConsentStatus(), ConsentStatus::Obtained);
    }
    {
        auto rt = launch();
        auto& consent = rt->System<ConsentPlatform>();
        EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Obtained) << "known before the first update";
        update(*rt);
        // The update answered Required, which does not undo the stored consent.
        EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Obtained);
        // Has to clear the stored consent as well as the status in memory, or the next launch
        // would read Obtained again.
        consent.Reset();
    }
    {
        auto rt = launch();
        auto& consent = rt->System<ConsentPlatform>();
        EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Unknown);
        update(*rt);
        EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Required);
    }
    // A damaged file is reported and read as no stored consent.
    std::ofstream(folder / "consent.json") << "{\"status\": \"yes\"}";
    auto sink = std::make_shared<Engine::CapturingLogSink>();
    // Attached before the launch, so that a warning given while the platform reads the file is
    // caught.
    Engine::Log::SinkHandle handle(sink);
    auto rt = launch();
    EXPECT_EQ(rt->System<ConsentPlatform>().GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "consent.json is unreadable"));
}

// The good profile sets a different kind of delay for each step: never, a number of frames and a
// number of seconds. The status, thread and geography entries apply to the whole script.
TEST(ConsentProfileTest, ReadsTheDeviceProfile) {
    auto json = Engine::JsonValue::parse(R"({"status": "required", "privacyOptions": "required", "thread": "game",
        "update": {"delay": "never"}, "formLoad": {"delay": {"frames": 2}, "error": {"code": 2, "message": "offline"}},
        "formDismiss": {"delay": {"seconds": 1.5}}, "singleUseForms": true, "geography": "eea"})");
    ConsentScript script;
    std::string error;
    ASSERT_TRUE(ConsentPlatform::ReadProfile(json, script, error)) << error;
    EXPECT_EQ(script.update.status, ConsentStatus::Required);
    EXPECT_EQ(script.update.privacyOptions, PrivacyOptionsRequirementStatus::Required);
    EXPECT_EQ(script.update.timing.kind, Timing::Kind::Never);
    EXPECT_EQ(script.update.delivery, Delivery::GameThread);
    EXPECT_EQ(script.formLoad.timing.frames, 2);
    EXPECT_EQ(script.formLoad.error->code, 2);
    EXPECT_DOUBLE_EQ(script.formDismiss.timing.seconds, 1.5);
    EXPECT_TRUE(script.singleUseForms);
    EXPECT_EQ(script.inEea, true);

    // Each text has one fault: an unknown word, a negative count, an unknown key, an error without
    // a code, a value of the wrong type, or a key that does not belong to that step. Entries
    // inside a list are checked as well.
    for (const char* bad : {R"({"status": "maybe"})", R"({"update": {"delay": {"frames": -1}}})", R"({"colour": 1})",
                            R"({"formLoad": {"error": {"message": "no code"}}})", R"({"thread": "main"})",
                            R"({"update": [{}, {"status": "maybe"}]})", R"({"formLoad": [{"status": "required"}]})",
                            R"({"formDismiss": 3})", R"({"geography": "mars"})"}) {
        ConsentScript untouched;
        EXPECT_FALSE(ConsentPlatform::ReadProfile(Engine::JsonValue::parse(bad), untouched, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ConsentProfileTest, AListGivesItsAnswersInTurnEachStartingFromTheDefaults) {
    // The preload's update fails, the flow's succeeds; later updates use the defaults.
    auto json = Engine::JsonValue::parse(R"({"update": [{"error": {"code": 2, "message": "offline"}},
        {"delay": {"frames": 3}, "canRequestAds": false}], "status": "required", "thread": "game",
        "formDismiss": [{"delay": {"frames": 1}}, {"delay": "never"}]})");
    ConsentScript script;
    std::string error;
    ASSERT_TRUE(ConsentPlatform::ReadProfile(json, script, error)) << error;
    // Declarators are evaluated from left to right, so the first two calls take the two list
    // entries and the third finds the list used up.
    UpdateAnswer first = script.NextUpdate(), second = script.NextUpdate(), later = script.NextUpdate();
    ASSERT_TRUE(first.error.has_value());
    EXPECT_EQ(first.error->code, 2);
    // The entry names only an error; the status and the delivery come from the profile's top
    // level.
    EXPECT_EQ(first.status, ConsentStatus::Required);
    EXPECT_EQ(first.delivery, Delivery::GameThread);
    EXPECT_FALSE(second.error.has_value());
    EXPECT_EQ(second.timing.frames, 3);
    EXPECT_EQ(second.canRequestAds, false);
    EXPECT_EQ(later.timing.kind, Timing::Kind::AtOnce);
    EXPECT_EQ(later.status, ConsentStatus::Required);
    // What the second entry set does not stay behind in the defaults.
    EXPECT_EQ(later.canRequestAds, std::nullopt);
    EXPECT_EQ(script.NextFormDismiss().timing.frames, 1);
    EXPECT_EQ(script.NextFormDismiss().timing.kind, Timing::Kind::Never);
    // After two entries the default returns, and for a dismissal that is Manual: a form stays open
    // until something dismisses it.
    EXPECT_EQ(script.NextFormDismiss().timing.kind, Timing::Kind::Manual);
}

// The consent part of a device profile is written into the script's default update, so a run can
// be set up without touching the script in code.
TEST(ConsentProfileTest, DeviceProfileSetsTheDefaultsOfARun) {
    Engine::Runtime rt{Options()};
    auto profile = Engine::DeviceProfile::FromText(R"({"platform": "android", "consent": {"status": "required"}})");
    ASSERT_TRUE(profile.Ok()) << profile.error;
    rt.device().ApplyProfile(*profile.profile);
    EXPECT_EQ(rt.System<ConsentPlatform>().script.update.status, ConsentStatus::Required);
}

TEST(ConsentSdkLogTest, CallsAreAppendedToTheDataFolderAsJsonLines) {
    TestSupport::TempFolder folder;
    std::string dir = folder.Path().string();
    ASSERT_FALSE(dir.empty());
    {
        // The inner block ends the runtime before the file is opened, so the log is complete when
        // it is read.
        Engine::Runtime rt{Options(dir)};
        auto& consent = rt.System<ConsentPlatform>();
        consent.script.update.timing = Timing::AtOnce();
        consent.Update({}, nullptr);
        rt.StepFrames(2);
        // Called only for the line it leaves in the log; its result is read back from there.
        consent.GetConsentStatus();
    }
    std::ifstream file(std::filesystem::path(dir) / "sdk.log");
    std::vector<Engine::JsonValue> lines;
    // Each line has to be a complete JSON value by itself, since lines are parsed one at a time.
    for (std::string line; std::getline(file, line);) lines.push_back(Engine::JsonValue::parse(line));
    // The request, its answer and the status query. The answer has its own line because it comes
    // from another thread and in a later frame.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["call"], "Update");
    EXPECT_EQ(lines[0]["thread"], "game");
    EXPECT_EQ(lines[1]["call"], "Update.done");
    EXPECT_EQ(lines[1]["thread"], "worker");
    EXPECT_EQ(lines[1]["frame"], 1);
    EXPECT_EQ(lines[2]["call"], "GetConsentStatus");
    EXPECT_EQ(lines[2]["args"]["result"], "NotRequired");
}

}  // namespace
