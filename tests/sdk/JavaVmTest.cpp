/*
 * Checks a scripted Java bridge in two steps: first that a JSON profile is read or refused with a
 * useful message, then that a JavaVm taken from a runtime answers as the applied profile says. The
 * fixture tests get their JavaVm through WithProfile, so the profile is in place before the first
 * call. Scripted lists are used up call by call, which makes the order of calls in a test part of
 * what it checks. The captured log shows toasts and refused profiles.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "sdk/bridge/JavaVm.h"

using namespace Sdk::Bridge;

namespace {

Engine::RuntimeOptions NoProject() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    return o;
}

// The error is a fragment looked for inside the message, so the wording around it may change. The
// escaped quotes in the fragments make the member name match as quoted text.
struct ProfileCase {
    const char* json;
    const char* error;  // empty: accepted
};

TEST(JavaVmProfileTest, MembersAreCheckedAndABadOneIsNamed) {
    // Several members take more than one form: attach is a number or a list of numbers, an answer
    // is one object or a list of them, and androidId is a string or an error object. Answer keys
    // need a class and a method, so plain GetSafeZone is refused.
    const std::vector<ProfileCase> cases = {
        {R"({"attach": -3})", ""},
        {R"({"attach": [-1, 0]})", ""},
        {R"({"attach": "no"})", "\"attach\""},
        {R"({"missingClasses": ["com.zumbrel.zumbrelcore.Toasts"]})", ""},
        {R"({"missingClasses": [3]})", "\"missingClasses\""},
        {R"({"answers": {"SystemInfo.GetSafeZone": {"value": [1, 2, 3]}}})", ""},
        {R"({"answers": {"SystemInfo.GetSafeZone": [{"value": null}, {"value": [0, 0, 5, 5]}]}})", ""},
        {R"({"answers": {"GetSafeZone": {"value": 1}}})", "\"GetSafeZone\""},
        {R"({"answers": {"SystemInfo.GetDensity": 420}})", "\"SystemInfo.GetDensity\""},
        {R"({"packages": {"com.zumbrel.": "com.zumbrel.a,"}})", ""},
        {R"({"packages": {"com.zumbrel.": 1}})", "\"com.zumbrel.\""},
        {R"({"androidId": "abc"})", ""},
        {R"({"androidId": {"error": "java.lang.SecurityException"}})", ""},
        {R"({"androidId": 5})", "\"androidId\""},
        {R"({"toasts": true})", "unknown member \"toasts\""},
        {R"([1])", "must be an object"},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.json);
        BridgeScript script;
        std::string error;
        // Every row must be well-formed JSON, because parse throws on a syntax error before
        // ReadProfile is reached.
        bool ok = JavaVm::ReadProfile(nlohmann::json::parse(c.json), script, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << error;
        if (!ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// Member order matters: the handle is built from the sink, so the sink comes first, and
// destruction in reverse order drops the handle before the sink pointer and the runtime.
struct JavaVmTest : ::testing::Test {
    Engine::Runtime rt{NoProject()};
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};

    // The reference points to a system obtained from rt, so it must not be kept beyond the
    // fixture.
    JavaVm& WithProfile(const char* bridge) {
        Engine::DeviceProfile profile;
        profile.dpi = 480;
        profile.bridge = nlohmann::json::parse(bridge);
        rt.device().ApplyProfile(profile);
        return rt.System<JavaVm>();
    }
};

TEST_F(JavaVmTest, TheProfileScriptsAttachAnswersPackagesAndTheAndroidId) {
    JavaVm& vm = WithProfile(R"({"attach": [-1, 0],
        "missingClasses": ["com.zumbrel.zumbrelcore.Toasts"],
        "answers": {"SystemInfo.GetSafeZone": [{"value": null}, {"value": [0, 0, 5, 5]}]},
        "packages": {"com.zumbrel.": "com.zumbrel.a,com.zumbrel.b,"},
        "androidId": {"error": "java.lang.SecurityException: denied"}})");
    // The list is [-1, 0], so the calls give -1, then 0, and the third repeats 0.
    EXPECT_EQ(vm.AttachCurrentThread(), -1);
    EXPECT_EQ(vm.AttachCurrentThread(), 0);
    EXPECT_EQ(vm.AttachCurrentThread(), 0) << "the last code stays";
    EXPECT_FALSE(vm.FindClass("com.zumbrel.zumbrelcore.Toasts"));
    JavaClass info = vm.FindClass("com.zumbrel.zumbrelcore.SystemInfo");
    JavaClass app = vm.FindClass("com.zumbrel.zumbrelcore.AppInfo");
    JavaObject activity = vm.CurrentActivity();
    JavaObject context = vm.GetApplicationContext(activity);
    EXPECT_EQ(context.kind, "context");
    const std::vector<JavaArg> args = {activity, context, false};
    const JavaValue square{std::vector<int32_t>{0, 0, 5, 5}};
    // A scripted null comes back as an empty JavaValue even though an int array was asked for.
    EXPECT_EQ(vm.CallStatic(info, "GetSafeZone", JavaType::IntArray, args), JavaValue{});
    EXPECT_EQ(vm.CallStatic(info, "GetSafeZone", JavaType::IntArray, args), square);
    EXPECT_EQ(vm.CallStatic(info, "GetSafeZone", JavaType::IntArray, args), square) << "the last answer stays";
    const std::vector<JavaArg> own = {context, std::string("com.zumbrel.")};
    const std::vector<JavaArg> other = {context, std::string("zaz.")};
    EXPECT_EQ(vm.CallStatic(app, "GetPackageList", JavaType::String, own),
              JavaValue{std::string("com.zumbrel.a,com.zumbrel.b,")});
    // An unlisted prefix gives an empty string, which is a different value from the empty
    // JavaValue of a scripted null.
    EXPECT_EQ(vm.CallStatic(app, "GetPackageList", JavaType::String, other), JavaValue{std::string()})
        << "no packages for a prefix not listed";
    const std::vector<JavaArg> density = {context};
    // No answer is scripted for GetDensity, so the result is the dpi of 480 set in WithProfile.
    EXPECT_EQ(vm.CallStatic(info, "GetDensity", JavaType::Int, density), JavaValue{int32_t{480}});
    try {
        vm.GetSecureString(activity, "android_id");
        ADD_FAILURE() << "the scripted exception is thrown";
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.SecurityException: denied");
    }
}

TEST_F(JavaVmTest, DefaultsAnswerAsAPlainDevice) {
    JavaVm& vm = WithProfile("{}");
    JavaClass toasts = vm.FindClass("com.zumbrel.zumbrelcore.Toasts");
    JavaObject context = vm.GetApplicationContext(vm.CurrentActivity());
    const std::vector<JavaArg> toast = {context, std::string("Restart the app"), int32_t{10}};
    vm.CallStatic(toasts, "Show", JavaType::Void, toast);
    EXPECT_EQ(vm.Toasts(), std::vector<std::string>{"Restart the app"});
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Info, "Toast: Restart the app (10 s)"));
    EXPECT_EQ(vm.GetSecureString(vm.CurrentActivity(), "android_id"), "a1b2c3d4e5f60718");
    JavaClass vibration = vm.FindClass("com.zumbrel.zumbrelcore.Vibration");
    // Without a scripted answer the requested return type picks the zero value: a 64-bit 0 for
    // Long, false for Boolean.
    EXPECT_EQ(vm.CallStatic(vibration, "GetSomething", JavaType::Long, {}), JavaValue{int64_t{0}});
    EXPECT_EQ(vm.CallStatic(vibration, "GetSomething", JavaType::Boolean, {}), JavaValue{false});
}

TEST_F(JavaVmTest, ABadProfileLeavesTheDefaultsAndSaysWhy) {
    // The switch is static and outlives this test, so it has to be turned back on. It surrounds
    // WithProfile because the expected error is logged in there, and the sink still captures it.
    Engine::Log::SetStderrEnabled(false);
    JavaVm& vm = WithProfile(R"({"attach": -2, "androidId": 5})");
    Engine::Log::SetStderrEnabled(true);
    // An attach of -2 would be valid alone, but the bad androidId rejects the whole bridge
    // section, so the default 0 is returned.
    EXPECT_EQ(vm.AttachCurrentThread(), 0);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Device profile \"bridge\": \"androidId\""));
}

}  // namespace
