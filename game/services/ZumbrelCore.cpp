/*
 * Forwards static calls from the game to five Java classes through the JNI bridge. An operation
 * first runs the set-up, which attaches the thread and caches the activity, its context and the
 * class handles in one shared BridgeState. It then builds its argument list and passes it to
 * Invoke with a class handle and a method name. Invoke picks the Java return type from T, makes
 * the call and lets Convert unpack the result. When the set-up has failed or a class is missing,
 * no call is made and the caller gets a default value.
 */
#include "game/services/ZumbrelCore.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "sdk/bridge/JavaVm.h"

namespace {

using Sdk::Bridge::JavaObject;
using Sdk::Bridge::JavaType;
using Sdk::Bridge::JavaValue;

// The two flags are independent: isPluginInterfaceReady records that a component has awoken,
// isJNISetup that the handles below have been looked up. Static operations can bring about the
// second without the first.
struct BridgeState {
    bool isPluginInterfaceReady = false;
    bool isJNISetup = false;
    JavaObject activity;
    JavaObject context;
    ZumbrelCore::JavaClass appInfo, localNotifications, systemInfo, toasts, vibration;
};

BridgeState& State() { return Engine::RuntimeStatic<BridgeState>(); }

Sdk::Bridge::JavaVm& Vm() { return Sdk::Bridge::JavaVm::Get(); }

// Ends in a dot, so the set-up can append a bare class name such as AppInfo to get the full Java
// name.
constexpr const char* package = "com.zumbrel.zumbrelcore.";

// The primary template has no body, so ResultType<T>::type does not exist for a T without a
// specialisation. Invoke tests for exactly that. A new result kind needs a specialisation here, a
// branch in Convert and an explicit instantiation further down.
template <typename T>
struct ResultType;
template <>
struct ResultType<bool> {
    static constexpr JavaType type = JavaType::Boolean;
};
template <>
struct ResultType<int> {
    static constexpr JavaType type = JavaType::Int;
};
template <>
struct ResultType<int64_t> {
    static constexpr JavaType type = JavaType::Long;
};
template <>
struct ResultType<float> {
    static constexpr JavaType type = JavaType::Float;
};
template <>
struct ResultType<std::optional<std::string>> {
    static constexpr JavaType type = JavaType::String;
};
template <>
struct ResultType<std::optional<std::vector<int>>> {
    static constexpr JavaType type = JavaType::IntArray;
};

// get_if gives null when the variant holds another alternative, so a result of an unexpected type
// becomes the default for T instead of throwing.
template <typename T>
T Convert(const JavaValue& value) {
    if constexpr (std::is_same_v<T, bool>) {
        const bool* v = std::get_if<bool>(&value);
        return v && *v;
    } else if constexpr (std::is_same_v<T, int>) {
        const int32_t* v = std::get_if<int32_t>(&value);
        return v ? *v : 0;
    } else if constexpr (std::is_same_v<T, int64_t>) {
        const int64_t* v = std::get_if<int64_t>(&value);
        return v ? *v : 0;
    } else if constexpr (std::is_same_v<T, float>) {
        const float* v = std::get_if<float>(&value);
        return v ? *v : 0.0f;
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        const std::string* v = std::get_if<std::string>(&value);
        // Keeps "no string" apart from an empty string: the first is nullopt, the second an
        // optional holding "".
        return v ? std::optional<std::string>(*v) : std::nullopt;
    } else {
        // This last branch takes whatever T is left. That can be just the int array, because
        // Invoke lets no T without a ResultType come this far.
        const std::vector<int32_t>* v = std::get_if<std::vector<int32_t>>(&value);
        return v ? std::optional<std::vector<int>>(std::vector<int>(v->begin(), v->end())) : std::nullopt;
    }
}

// The range is tested while the value is still a float, since converting a float that does not fit
// into int is undefined. NaN needs its own test because it compares false with both bounds and
// would reach the cast. Positive infinity ends at top, negative infinity at 1.
int RoundClamped(float product, int top) {
    if (std::isnan(product)) return 1;
    // nearbyint rounds halves to even under the default rounding mode.
    float rounded = std::nearbyint(product);
    if (rounded < 1.0f) return 1;
    if (rounded > static_cast<float>(top)) return top;
    return static_cast<int>(rounded);
}

JavaObject Activity() { return State().activity; }
JavaObject Context() { return State().context; }

}  // namespace

// The handle accessors return references into the shared state, so a reference taken before the
// set-up shows the filled handle afterwards.
bool ZumbrelCore::isPluginInterfaceReady() { return State().isPluginInterfaceReady; }
bool ZumbrelCore::isJNISetup() { return State().isJNISetup; }
const JavaObject& ZumbrelCore::activity() { return State().activity; }
const JavaObject& ZumbrelCore::context() { return State().context; }
const ZumbrelCore::JavaClass& ZumbrelCore::appInfo() { return State().appInfo; }
const ZumbrelCore::JavaClass& ZumbrelCore::localNotifications() { return State().localNotifications; }
const ZumbrelCore::JavaClass& ZumbrelCore::systemInfo() { return State().systemInfo; }
const ZumbrelCore::JavaClass& ZumbrelCore::toasts() { return State().toasts; }
const ZumbrelCore::JavaClass& ZumbrelCore::vibration() { return State().vibration; }

void ZumbrelCore::Awake() {
    // Destroy does not leave the method, so a second component also runs the lines below. The flag
    // is then already true, and the set-up returns at once unless an earlier attempt failed, in
    // which case it tries again.
    BridgeState& state = State();
    // Only the component goes: its object may carry others.
    if (state.isPluginInterfaceReady) Engine::Object::Destroy(this);
    state.isPluginInterfaceReady = true;
    SetupJavaNativeInterfaceIfNotSetup();
}

// Runs its body until it succeeds once. A failed attach leaves isJNISetup false and the handles
// untouched, so the next operation tries again and logs again if it fails.
void ZumbrelCore::SetupJavaNativeInterfaceIfNotSetup() {
    BridgeState& state = State();
    if (state.isJNISetup) return;
    int code = 0;
    if (!AttachCurrentThread(code)) {
        Engine::Log::Error("Failed to setup the ZumbrelCore JNI! Could not attach current thread to Java VM (" +
                           std::to_string(code) + ")");
        return;
    }
    Sdk::Bridge::JavaVm& vm = Vm();
    // The activity comes first because the context is obtained from it.
    state.activity = vm.CurrentActivity();
    state.context = vm.GetApplicationContext(state.activity);
    std::string root = package;
    state.appInfo = vm.FindClass(root + "AppInfo");
    state.localNotifications = vm.FindClass(root + "LocalNotifications");
    state.systemInfo = vm.FindClass(root + "SystemInfo");
    state.toasts = vm.FindClass(root + "Toasts");
    state.vibration = vm.FindClass(root + "Vibration");
    // Set whatever the lookups gave: a class that was not found is not looked up again, and calls
    // on it end at Invoke's check.
    state.isJNISetup = true;
}

// Follows the JNI convention that 0 is success and errors are negative: a code of -1 returns
// false. The code is stored in e either way, and the set-up puts it in its log message.
bool ZumbrelCore::AttachCurrentThread(int& e) {
    e = Vm().AttachCurrentThread();
    return e >= 0;
}

// Changes neither isJNISetup nor the cached handles.
void ZumbrelCore::DetachCurrentThread() { Vm().DetachCurrentThread(); }

void ZumbrelCore::CallStatic(const JavaClass& targetClass, const std::string& methodName,
                             const std::vector<JavaArg>& args) {
    // When targetClass comes from an accessor such as appInfo(), this fills the very handle it
    // refers to, so even the first call reaches Java. The args were already built by the caller,
    // which is why the operations below run the set-up themselves and then use Invoke.
    SetupJavaNativeInterfaceIfNotSetup();
    Invoke(targetClass, methodName, args);
}

template <typename T>
T ZumbrelCore::CallStatic(const JavaClass& targetClass, const std::string& methodName,
                          const std::vector<JavaArg>& args) {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<T>(targetClass, methodName, args);
}

void ZumbrelCore::Invoke(const JavaClass& targetClass, const std::string& methodName, const std::vector<JavaArg>& args) {
    // An empty handle means the set-up failed or the class was not found; the call is dropped
    // silently.
    if (!targetClass) return;
    Vm().CallStatic(targetClass, methodName, JavaType::Void, args);
}

template <typename T>
T ZumbrelCore::Invoke(const JavaClass& targetClass, const std::string& methodName, const std::vector<JavaArg>& args) {
    // Decided at compile time: a T without a ResultType compiles to a plain T{} and makes no Java
    // call.
    if constexpr (requires { ResultType<T>::type; }) {
        if (!targetClass) return T{};
        return Convert<T>(Vm().CallStatic(targetClass, methodName, ResultType<T>::type, args));
    } else {
        return T{};
    }
}

// The template bodies live in this source file, so other source files can link against just the
// result types instantiated here. A further type needs its own line.
template bool ZumbrelCore::CallStatic<bool>(const JavaClass&, const std::string&, const std::vector<JavaArg>&);
template int ZumbrelCore::CallStatic<int>(const JavaClass&, const std::string&, const std::vector<JavaArg>&);
template int64_t ZumbrelCore::CallStatic<int64_t>(const JavaClass&, const std::string&, const std::vector<JavaArg>&);
template float ZumbrelCore::CallStatic<float>(const JavaClass&, const std::string&, const std::vector<JavaArg>&);
template std::optional<std::string> ZumbrelCore::CallStatic<std::optional<std::string>>(const JavaClass&,
                                                                                         const std::string&,
                                                                                         const std::vector<JavaArg>&);
template std::optional<std::vector<int>> ZumbrelCore::CallStatic<std::optional<std::vector<int>>>(
    const JavaClass&, const std::string&, const std::vector<JavaArg>&);
// double has no ResultType, so this one takes the T{} branch and returns 0 without calling Java.
template double ZumbrelCore::CallStatic<double>(const JavaClass&, const std::string&, const std::vector<JavaArg>&);

// Each operation sets up once, before its arguments read the references.
int64_t ZumbrelCore::GetAppInstallTimestamp() {
    SetupJavaNativeInterfaceIfNotSetup();
    // 0 also stands for "not reached", here and in the other numeric operations, so a caller
    // cannot tell it from a real 0.
    return Invoke<int64_t>(appInfo(), "GetInstallTimestamp", {Context()});
}

std::optional<std::string> ZumbrelCore::GetPackageList(const std::string& searchString) {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<std::optional<std::string>>(appInfo(), "GetPackageList", {Context(), searchString});
}

int64_t ZumbrelCore::GetMillisecondsSinceBoot() {
    SetupJavaNativeInterfaceIfNotSetup();
    // No activity or context is passed, yet the set-up is still needed: it fills the class handle.
    return Invoke<int64_t>(systemInfo(), "GetMillisecondsSinceBoot", {});
}

int ZumbrelCore::GetAndroidAPILevel() {
    SetupJavaNativeInterfaceIfNotSetup();
    // Without the Java side the level is 0, so a check for any positive minimum level fails.
    return Invoke<int>(systemInfo(), "GetAPILevel", {});
}

bool ZumbrelCore::DeviceHasNotch() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<bool>(systemInfo(), "HasNotchCutout", {Activity(), Context()});
}

Engine::Rect ZumbrelCore::GetScreenSafeArea(bool avoidNavigationBar) {
    SetupJavaNativeInterfaceIfNotSetup();
    auto area = Invoke<std::optional<std::vector<int>>>(systemInfo(), "GetSafeZone",
                                                            {Activity(), Context(), avoidNavigationBar});
    // The optional is tested before its size is read. An array of 0, 80, 1080, 2100 becomes a Rect
    // with those values in that order; one of three numbers goes to the fallback.
    if (area && area->size() == 4)
        return Engine::Rect(static_cast<float>((*area)[0]), static_cast<float>((*area)[1]),
                            static_cast<float>((*area)[2]), static_cast<float>((*area)[3]));
    return Engine::Runtime::Get().device().SafeArea();
}

int ZumbrelCore::GetScreenWidth() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<int>(systemInfo(), "GetWidth", {Activity(), Context()});
}

int ZumbrelCore::GetScreenHeight() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<int>(systemInfo(), "GetHeight", {Activity(), Context()});
}

void ZumbrelCore::OpenSettingsApp() {
    SetupJavaNativeInterfaceIfNotSetup();
    Invoke(systemInfo(), "OpenSettingsApp", {Activity(), Context()});
}

int ZumbrelCore::GetDensity() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<int>(systemInfo(), "GetDensity", {Context()});
}

float ZumbrelCore::GetXDPI() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<float>(systemInfo(), "GetXDPI", {Context()});
}

float ZumbrelCore::GetYDPI() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<float>(systemInfo(), "GetYDPI", {Context()});
}

int64_t ZumbrelCore::GetUsedMemory() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<int64_t>(systemInfo(), "GetUsedMemory", {});
}

int64_t ZumbrelCore::GetTotalMemory() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<int64_t>(systemInfo(), "GetTotalMemory", {});
}

int64_t ZumbrelCore::GetMaxMemory() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<int64_t>(systemInfo(), "GetMaxMemory", {});
}

int64_t ZumbrelCore::GetFreeMemory() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<int64_t>(systemInfo(), "GetFreeMemory", {});
}

bool ZumbrelCore::IsAndroidTV() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<bool>(systemInfo(), "IsAndroidTV", {Context()});
}

void ZumbrelCore::DisplayToastMessage(const std::string& toastMessage, int secondsToShowToast) {
    SetupJavaNativeInterfaceIfNotSetup();
    // The braces reject a narrowing conversion at compile time and pass the seconds as 32 bits,
    // the width of a Java int.
    Invoke(toasts(), "Show", {Context(), toastMessage, int32_t{secondsToShowToast}});
}

void ZumbrelCore::CancelToastMessage() {
    SetupJavaNativeInterfaceIfNotSetup();
    Invoke(toasts(), "Hide", {});
}

void ZumbrelCore::CreateNotificationGroup(const std::string& groupId, const std::string& groupName) {
    SetupJavaNativeInterfaceIfNotSetup();
    Invoke(localNotifications(), "CreateNotificationGroup", {Context(), groupId, groupName});
}

void ZumbrelCore::CreateNotificationChannel(const std::string& channelId, const std::string& groupId,
                                            const std::string& channelName, const std::string& channelDescription,
                                            bool showOnStatusBar, bool playSound, bool showHeadsUp) {
    SetupJavaNativeInterfaceIfNotSetup();
    // Arguments are matched by position. Four strings and three bools stand side by side, so
    // swapping two of a kind still compiles and changes the channel without an error.
    Invoke(localNotifications(), "CreateNotificationChannel",
               {Context(), channelId, groupId, channelName, channelDescription, showOnStatusBar, playSound,
                showHeadsUp});
}

void ZumbrelCore::SendNotification(int notificationId, const std::string& channelId, const std::string& messageTitle,
                                   const std::string& messageBody, int sendAfterSeconds,
                                   const std::string& smallIconName, const std::string& largeIconName,
                                   bool dismissAfterTapped) {
    SetupJavaNativeInterfaceIfNotSetup();
    // Context goes before the activity here and in CancelNotification, the reverse of the
    // systemInfo calls that take both. Keep the order when editing the list.
    Invoke(localNotifications(), "SendNotification",
               {Context(), Activity(), int32_t{notificationId}, channelId, messageTitle, messageBody,
                int32_t{sendAfterSeconds}, smallIconName, largeIconName, dismissAfterTapped});
}

void ZumbrelCore::CancelNotification(int notificationId) {
    SetupJavaNativeInterfaceIfNotSetup();
    Invoke(localNotifications(), "CancelNotification", {Context(), Activity(), int32_t{notificationId}});
}

std::optional<std::string> ZumbrelCore::GetLaunchIntentExtras() {
    SetupJavaNativeInterfaceIfNotSetup();
    return Invoke<std::optional<std::string>>(localNotifications(), "GetLaunchIntentExtras", {Activity()});
}

// 0.625 gives 2.5, which rounds to 2, while 0.875 gives 3.5, which rounds to 4.
int ZumbrelCore::HapticLevel(float strength) { return RoundClamped(strength * 4.0f, 4); }
// 0.5 gives 127.5, which rounds to 128, the even neighbour.
int ZumbrelCore::VibrationAmplitude(float strength) { return RoundClamped(strength * 255.0f, 255); }

// A strength of 0 or less still asks for level 1, so this cannot be used to request silence.
void ZumbrelCore::DoHapticFeedback(float strength, bool overrideSystemSettings) {
    SetupJavaNativeInterfaceIfNotSetup();
    Invoke(vibration(), "DoHapticFeedback",
               {Activity(), Context(), int32_t{HapticLevel(strength)}, overrideSystemSettings});
}

void ZumbrelCore::DoVibration(int64_t milliseconds, float strength) {
    SetupJavaNativeInterfaceIfNotSetup();
    // The duration travels as 64 bits, a Java long, and the amplitude as 32 bits. The amplitude is
    // at least 1, even for strength 0.
    Invoke(vibration(), "DoVibrate", {Context(), int64_t{milliseconds}, int32_t{VibrationAmplitude(strength)}});
}

void ZumbrelCore::StopVibration() {
    SetupJavaNativeInterfaceIfNotSetup();
    Invoke(vibration(), "StopVibrate", {});
}

// The body is empty because the component has no instance fields to register; its state is static.
AERO_TYPE(ZumbrelCore, "ZumbrelCore", Engine::Component) {}
