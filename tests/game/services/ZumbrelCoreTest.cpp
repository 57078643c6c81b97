/*
 * Drives the static ZumbrelCore calls against a scripted Java VM and compares the logged bridge
 * calls, their typed arguments and the values that come back. Answers and attach codes go into
 * vm.script before a call; afterwards the test reads the SDK log through Calls and the error
 * messages through the captured log sink. The first operation attaches and later ones reuse that
 * set-up, so the attach tests depend on the order of their calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "game/services/ZumbrelCore.h"
#include "sdk/SdkLog.h"
#include "sdk/bridge/JavaVm.h"

using Json = nlohmann::json;
using Sdk::Bridge::JavaVm;

namespace {

// Starts the runtime without project data, since these tests need just an empty scene and the
// scripted VM.
Engine::RuntimeOptions NoProject() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    return o;
}

// Members are initialised in declaration order: the runtime must exist before vm can refer to its
// JavaVm system, and the sink before the handle that receives it.
struct ZumbrelCoreTest : ::testing::Test {
    Engine::Runtime rt{NoProject()};
    JavaVm& vm = rt.System<JavaVm>();
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        rt.CreateScene("start");
        // These values come back as fallbacks: the safe area when Java gives no usable rectangle,
        // and 320 when GetDensity has no usable answer.
        Engine::DeviceProfile profile;
        profile.platform = Engine::DevicePlatform::Android;
        profile.safeArea = Engine::Rect(10, 20, 1000, 700);
        profile.dpi = 320;
        rt.device().ApplyProfile(profile);
    }
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }

    // Copies the bridge records with this call name out of the SDK log in log order, so back() is
    // the latest call and size() counts those made since the fixture was built.
    std::vector<Sdk::SdkRecord> Calls(const std::string& call) const {
        std::vector<Sdk::SdkRecord> out;
        for (const auto& r : rt.FindSystem<Sdk::SdkLog>()->Records())
            if (r.sdk == "bridge" && r.call == call) out.push_back(r);
        return out;
    }
};

// Flattens a rectangle to x, y, width and height, so it compares with a scripted Java int array by
// plain JSON equality.
Json Rect(const Engine::Rect& r) { return Json::array({r.x, r.y, r.width, r.height}); }

// The log shows the context and the activity as named objects, so arguments that hold them can be
// compared by value.
const Json ctx = {{"object", "context"}};
const Json act = {{"object", "activity"}};
Json S(const char* s) { return {{"string", s}}; }
Json I(int v) { return {{"int", v}}; }
Json B(bool v) { return {{"boolean", v}}; }

// One table row: call runs the operation, answer is what the VM is told to return, and the other
// fields are expectations. The arguments stand in Java order and include the context and activity,
// which the C++ caller never passes.
struct Operation {
    const char* method;  // "Class.Method"
    std::function<Json()> call;
    // A call without arguments needs Json::array(), because an empty pair of braces would give a
    // JSON null and not an empty array.
    Json args;
    const char* signature;
    Json answer;  // scripted Java result; null for void methods
    Json result;  // what the operation gives back
};

// Every operation: its Java class and method, the arguments as Java receives them (int, long and boolean kept
// apart), and the result as the caller sees it.
TEST_F(ZumbrelCoreTest, EveryOperationCallsItsJavaMethodWithTypedArguments) {
    const std::string ctxSig = "Landroid/content/Context;", actSig = "Landroid/app/Activity;", str = "Ljava/lang/String;";
    // Some of the long answers, such as 5000000000, do not fit in 32 bits, so a value narrowed on
    // its way back would fail the comparison.
    const std::vector<Operation> operations = {
        {"AppInfo.GetInstallTimestamp", [] { return Json(ZumbrelCore::GetAppInstallTimestamp()); }, {ctx},
         "(Landroid/content/Context;)J", 5000000000LL, 5000000000LL},
        {"AppInfo.GetPackageList", [] { return Json(*ZumbrelCore::GetPackageList("com.zumbrel.")); },
         {ctx, S("com.zumbrel.")}, "(Landroid/content/Context;Ljava/lang/String;)Ljava/lang/String;",
         "com.zumbrel.a,com.zumbrel.b,", "com.zumbrel.a,com.zumbrel.b,"},
        {"SystemInfo.GetMillisecondsSinceBoot", [] { return Json(ZumbrelCore::GetMillisecondsSinceBoot()); },
         Json::array(), "()J", 123456789012LL, 123456789012LL},
        {"SystemInfo.GetAPILevel", [] { return Json(ZumbrelCore::GetAndroidAPILevel()); }, Json::array(), "()I", 33,
         33},
        {"SystemInfo.HasNotchCutout", [] { return Json(ZumbrelCore::DeviceHasNotch()); }, {act, ctx},
         "(Landroid/app/Activity;Landroid/content/Context;)Z", true, true},
        {"SystemInfo.GetSafeZone", [] { return Rect(ZumbrelCore::GetScreenSafeArea(true)); }, {act, ctx, B(true)},
         "(Landroid/app/Activity;Landroid/content/Context;Z)[I", {0, 80, 1080, 2200}, {0, 80, 1080, 2200}},
        {"SystemInfo.GetWidth", [] { return Json(ZumbrelCore::GetScreenWidth()); }, {act, ctx},
         "(Landroid/app/Activity;Landroid/content/Context;)I", 1080, 1080},
        {"SystemInfo.GetHeight", [] { return Json(ZumbrelCore::GetScreenHeight()); }, {act, ctx},
         "(Landroid/app/Activity;Landroid/content/Context;)I", 2340, 2340},
        {"SystemInfo.OpenSettingsApp", [] { ZumbrelCore::OpenSettingsApp(); return Json(); }, {act, ctx},
         "(Landroid/app/Activity;Landroid/content/Context;)V", nullptr, nullptr},
        {"SystemInfo.GetDensity", [] { return Json(ZumbrelCore::GetDensity()); }, {ctx},
         "(Landroid/content/Context;)I", 420, 420},
        {"SystemInfo.GetXDPI", [] { return Json(ZumbrelCore::GetXDPI()); }, {ctx}, "(Landroid/content/Context;)F",
         401.5, 401.5},
        {"SystemInfo.GetYDPI", [] { return Json(ZumbrelCore::GetYDPI()); }, {ctx}, "(Landroid/content/Context;)F",
         402.25, 402.25},
        {"SystemInfo.GetUsedMemory", [] { return Json(ZumbrelCore::GetUsedMemory()); }, Json::array(), "()J",
         3000000000LL, 3000000000LL},
        {"SystemInfo.GetTotalMemory", [] { return Json(ZumbrelCore::GetTotalMemory()); }, Json::array(), "()J",
         4000000000LL, 4000000000LL},
        {"SystemInfo.GetMaxMemory", [] { return Json(ZumbrelCore::GetMaxMemory()); }, Json::array(), "()J",
         536870912, 536870912},
        {"SystemInfo.GetFreeMemory", [] { return Json(ZumbrelCore::GetFreeMemory()); }, Json::array(), "()J", 1024,
         1024},
        {"SystemInfo.IsAndroidTV", [] { return Json(ZumbrelCore::IsAndroidTV()); }, {ctx},
         "(Landroid/content/Context;)Z", true, true},
        {"Toasts.Show", [] { ZumbrelCore::DisplayToastMessage("Saved!", 3); return Json(); },
         {ctx, S("Saved!"), I(3)}, "(Landroid/content/Context;Ljava/lang/String;I)V", nullptr, nullptr},
        {"Toasts.Hide", [] { ZumbrelCore::CancelToastMessage(); return Json(); }, Json::array(), "()V", nullptr,
         nullptr},
        {"LocalNotifications.CreateNotificationGroup",
         [] { ZumbrelCore::CreateNotificationGroup("g1", "Group"); return Json(); }, {ctx, S("g1"), S("Group")},
         "(Landroid/content/Context;Ljava/lang/String;Ljava/lang/String;)V", nullptr, nullptr},
        {"LocalNotifications.CreateNotificationChannel",
         [] {
             // The middle flag differs from its neighbours, so exchanging it with either one shows
             // in the logged arguments.
             ZumbrelCore::CreateNotificationChannel("c1", "g1", "Channel", "About", true, false, true);
             return Json();
         },
         {ctx, S("c1"), S("g1"), S("Channel"), S("About"), B(true), B(false), B(true)},
         "(Landroid/content/Context;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ZZZ)V",
         nullptr, nullptr},
        {"LocalNotifications.SendNotification",
         [] {
             // The context comes before the activity here, whereas the SystemInfo calls that take
             // both put the activity first.
             ZumbrelCore::SendNotification(7, "c1", "Title", "Body", 60, "small", "large", true);
             return Json();
         },
         {ctx, act, I(7), S("c1"), S("Title"), S("Body"), I(60), S("small"), S("large"), B(true)},
         "(Landroid/content/Context;Landroid/app/Activity;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I"
         "Ljava/lang/String;Ljava/lang/String;Z)V",
         nullptr, nullptr},
        {"LocalNotifications.CancelNotification", [] { ZumbrelCore::CancelNotification(7); return Json(); },
         {ctx, act, I(7)}, "(Landroid/content/Context;Landroid/app/Activity;I)V", nullptr, nullptr},
        {"LocalNotifications.GetLaunchIntentExtras", [] { return Json(*ZumbrelCore::GetLaunchIntentExtras()); },
         {act}, "(Landroid/app/Activity;)Ljava/lang/String;", "extras", "extras"},
        {"Vibration.DoHapticFeedback", [] { ZumbrelCore::DoHapticFeedback(0.5f, true); return Json(); },
         {act, ctx, I(2), B(true)}, "(Landroid/app/Activity;Landroid/content/Context;IZ)V", nullptr, nullptr},
        {"Vibration.DoVibrate", [] { ZumbrelCore::DoVibration(250, 1.0f); return Json(); },
         {ctx, {{"long", 250}}, I(255)}, "(Landroid/content/Context;JI)V", nullptr, nullptr},
        {"Vibration.StopVibrate", [] { ZumbrelCore::StopVibration(); return Json(); }, Json::array(), "()V", nullptr,
         nullptr},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.method);
        // Void methods have a null answer in the table and stay unscripted, as there is nothing to
        // give back.
        if (!op.answer.is_null()) vm.script.answers[op.method] = {op.answer};
        // The log keeps growing through the loop, so each operation is counted against the size
        // before it.
        size_t before = Calls("CallStatic").size();
        Json result = op.call();
        auto calls = Calls("CallStatic");
        // Stops the test on a mismatch, since calls.back() would otherwise belong to an earlier
        // operation or not exist.
        ASSERT_EQ(calls.size(), before + 1) << "one Java call per operation";
        const Json& args = calls.back().args;
        std::string method = op.method;
        // The label is split at its dot: AppInfo.GetInstallTimestamp gives the class
        // com.zumbrel.zumbrelcore.AppInfo and the method GetInstallTimestamp.
        EXPECT_EQ(args["class"], "com.zumbrel.zumbrelcore." + method.substr(0, method.find('.')));
        EXPECT_EQ(args["method"], method.substr(method.find('.') + 1));
        EXPECT_EQ(args["args"], op.args);
        EXPECT_EQ(args["signature"], op.signature);
        // The float answers 401.5 and 402.25 are exact in single precision, so they still compare
        // equal after passing through a float.
        EXPECT_EQ(result, op.result);
    }
    EXPECT_EQ(Calls("AttachCurrentThread").size(), 1u) << "set up once, by the first operation";
}

// A strength with the haptic level, from 1 to 4, and the vibration amplitude, from 1 to 255,
// expected for it.
struct Strength {
    float strength;
    int level;
    int amplitude;
};

// The product is taken in single precision, then rounded half to even: 0.3f × 255 is 76.5 (76), 0.9f × 255 is
// 229.5 (230), where double precision would give 77 and 229.
TEST_F(ZumbrelCoreTest, StrengthsRoundHalfToEvenAndClamp) {
    // The expected values fit a scale of 4 for levels and 255 for amplitudes: 0.625f gives 2.5,
    // which rounds to the even 2, and 159.375, which rounds to 159. Zero, negative and NaN
    // strengths end at the minimum of 1, while 2.0f and infinity end at the maximum.
    const std::vector<Strength> cases = {{0.625f, 2, 159}, {0.3f, 1, 76},
                                         {0.9f, 4, 230},   {2.0f, 4, 255},
                                         {0.0f, 1, 1},     {-1.0f, 1, 1},
                                         {0.002f, 1, 1},   {1.0f, 4, 255},
                                         {std::numeric_limits<float>::quiet_NaN(), 1, 1},
                                         {std::numeric_limits<float>::infinity(), 4, 255}};
    for (const Strength& c : cases) {
        SCOPED_TRACE(c.strength);
        EXPECT_EQ(ZumbrelCore::HapticLevel(c.strength), c.level);
        EXPECT_EQ(ZumbrelCore::VibrationAmplitude(c.strength), c.amplitude);
        // The operations must send the same numbers as the two helpers; in both calls the value is
        // the third Java argument, index 2.
        ZumbrelCore::DoHapticFeedback(c.strength, false);
        EXPECT_EQ(Calls("CallStatic").back().args["args"][2], I(c.level));
        ZumbrelCore::DoVibration(10, c.strength);
        EXPECT_EQ(Calls("CallStatic").back().args["args"][2], I(c.amplitude));
    }
}

TEST_F(ZumbrelCoreTest, OnlyFourNumbersFromJavaMakeTheSafeArea) {
    // Null, empty, short and long answers all fall back to the engine's area. The last one has
    // four numbers, and its negative x is kept as it is.
    const std::vector<Json> answers = {nullptr, Json::array(), {1}, {1, 2, 3}, {1, 2, 3, 4, 5}, {-5, 6, 700, 800}};
    for (const Json& answer : answers) {
        SCOPED_TRACE(answer.dump());
        vm.script.answers["SystemInfo.GetSafeZone"] = {answer};
        Engine::Rect area = ZumbrelCore::GetScreenSafeArea(false);
        if (answer.is_array() && answer.size() == 4)
            EXPECT_EQ(Rect(area), Rect(Engine::Rect(-5, 6, 700, 800)));
        else
            EXPECT_EQ(Rect(area), Rect(Engine::Rect(10, 20, 1000, 700))) << "the engine's safe area";
    }
}

TEST_F(ZumbrelCoreTest, AFailedAttachGivesDefaultsAndIsRetriedByTheNextCall) {
    // Each attach attempt uses up one code: -3 when the component is added, -2 at the first
    // GetDensity and 0, which is success, at the second.
    vm.script.attachCodes = {-3, -2, 0};
    rt.CreateGameObject("Bridge")->AddComponent<ZumbrelCore>();
    // The component counts as ready although its attach failed; the state of the JNI set-up is
    // reported separately.
    EXPECT_TRUE(ZumbrelCore::isPluginInterfaceReady());
    EXPECT_FALSE(ZumbrelCore::isJNISetup());
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error,
                               "Failed to setup the ZumbrelCore JNI! Could not attach current thread to Java VM (-3)"));
    // Without an attach the result is a plain zero, not the profile's 320.
    EXPECT_EQ(ZumbrelCore::GetDensity(), 0);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Java VM (-2)"));
    EXPECT_TRUE(Calls("CallStatic").empty()) << "no Java call without a set-up";
    EXPECT_EQ(ZumbrelCore::GetDensity(), 320) << "the third attach works: density from the device profile";
    EXPECT_TRUE(ZumbrelCore::isJNISetup());
    EXPECT_EQ(vm.AttachCount(), 3);
    EXPECT_EQ(ZumbrelCore::GetDensity(), 320);
    EXPECT_EQ(vm.AttachCount(), 3) << "never again once set up";
}

TEST_F(ZumbrelCoreTest, ResultsAfterAFailedAttachAreZeroFalseOrNull) {
    // This one code answers the attaches of the whole test, where the attachCodes list above hands
    // out one code per attempt.
    vm.script.attachCode = -1;
    EXPECT_EQ(ZumbrelCore::GetAppInstallTimestamp(), 0);
    EXPECT_FALSE(ZumbrelCore::GetPackageList("com.").has_value());
    EXPECT_FALSE(ZumbrelCore::DeviceHasNotch());
    EXPECT_EQ(ZumbrelCore::GetXDPI(), 0.0f);
    EXPECT_FALSE(ZumbrelCore::GetLaunchIntentExtras().has_value());
    // The safe area is the exception to the zero results: the engine's own rectangle is returned
    // even without Java.
    EXPECT_EQ(Rect(ZumbrelCore::GetScreenSafeArea(true)), Rect(Engine::Rect(10, 20, 1000, 700)));
    ZumbrelCore::DisplayToastMessage("lost", 1);
    EXPECT_TRUE(vm.Toasts().empty());
    // The generic call takes its result type from the template argument, and a double gets the
    // same zero default as the named float operation.
    EXPECT_EQ(ZumbrelCore::CallStatic<double>(ZumbrelCore::systemInfo(), "GetXDPI", {}), 0.0);
}

TEST_F(ZumbrelCoreTest, ASecondComponentGoesAndTheFirstSetUpStays) {
    auto* first = rt.CreateGameObject("Bridge")->AddComponent<ZumbrelCore>();
    Engine::GameObject* other = rt.CreateGameObject("Other");
    // A Ref turns false once its object is destroyed, so it can still be tested after the step,
    // when a raw pointer would dangle.
    Engine::Ref<ZumbrelCore> second = other->AddComponent<ZumbrelCore>();
    rt.Step();
    EXPECT_TRUE(first->IsAlive());
    EXPECT_FALSE(second) << "the second component is gone";
    EXPECT_TRUE(other->IsAlive()) << "only the component is destroyed";
    EXPECT_EQ(vm.AttachCount(), 1);
    EXPECT_EQ(ZumbrelCore::systemInfo().name, "com.zumbrel.zumbrelcore.SystemInfo");
    // Five is the number of Java classes in the operation table, so the second component looked
    // none of them up again.
    EXPECT_EQ(Calls("FindClass").size(), 5u);
}

TEST_F(ZumbrelCoreTest, AMissingClassMakesNoCallsOfItsOwn) {
    // Calls on the missing class are dropped before they reach Java, while the other classes go on
    // working, as GetDensity shows.
    vm.script.missingClasses = {"com.zumbrel.zumbrelcore.Vibration"};
    ZumbrelCore::DoVibration(100, 0.5f);
    ZumbrelCore::StopVibration();
    EXPECT_TRUE(Calls("CallStatic").empty());
    EXPECT_EQ(ZumbrelCore::GetDensity(), 320);
    // The one logged call is GetDensity's own; the two vibration calls were not kept back and sent
    // later.
    EXPECT_EQ(Calls("CallStatic").size(), 1u);
}

TEST_F(ZumbrelCoreTest, AnswerOfTheWrongKindIsReportedAndTheDefaultUsed) {
    vm.script.answers["SystemInfo.GetDensity"] = {"dense"};
    // A string cannot serve as an int, so the result is the profile's 320, as when nothing is
    // scripted, and not the zero of a failed attach.
    EXPECT_EQ(ZumbrelCore::GetDensity(), 320);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "the answer to SystemInfo.GetDensity must be a 32-bit whole number"));
}

}  // namespace
