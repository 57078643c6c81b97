#pragma once
// The only door to the maker's Java support library on the device: five class handles, the activity and its
// context, and one static operation per Java static method the game may call. All state is static.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "sdk/bridge/JavaTypes.h"

class ZumbrelCore : public Engine::Component {
public:
    using JavaClass = Sdk::Bridge::JavaClass;
    using JavaArg = Sdk::Bridge::JavaArg;

    void Awake() override;

    // Set-up and plumbing.
    static void SetupJavaNativeInterfaceIfNotSetup();
    static bool AttachCurrentThread(int& e);
    static void DetachCurrentThread();
    static void CallStatic(const JavaClass& targetClass, const std::string& methodName,
                           const std::vector<JavaArg>& args);
    // Result kinds: bool, int, int64_t, float, std::optional<std::string>, std::optional<std::vector<int>>.
    // Any other T, a missing class or a failed set-up gives T's default (0, false, null).
    template <typename T>
    static T CallStatic(const JavaClass& targetClass, const std::string& methodName, const std::vector<JavaArg>& args);

    // AppInfo.
    static int64_t GetAppInstallTimestamp();
    // Names each followed by a comma; null when the Java side is not reached.
    static std::optional<std::string> GetPackageList(const std::string& searchString);
    // SystemInfo.
    static int64_t GetMillisecondsSinceBoot();
    static int GetAndroidAPILevel();
    static bool DeviceHasNotch();
    // The Java side's x, y, width, height; the engine's safe area unless it gives exactly four numbers.
    static Engine::Rect GetScreenSafeArea(bool avoidNavigationBar);
    static int GetScreenWidth();
    static int GetScreenHeight();
    static void OpenSettingsApp();
    static int GetDensity();
    static float GetXDPI();
    static float GetYDPI();
    static int64_t GetUsedMemory();
    static int64_t GetTotalMemory();
    static int64_t GetMaxMemory();
    static int64_t GetFreeMemory();
    static bool IsAndroidTV();
    // Toasts.
    static void DisplayToastMessage(const std::string& toastMessage, int secondsToShowToast);
    static void CancelToastMessage();
    // LocalNotifications.
    static void CreateNotificationGroup(const std::string& groupId, const std::string& groupName);
    static void CreateNotificationChannel(const std::string& channelId, const std::string& groupId,
                                          const std::string& channelName, const std::string& channelDescription,
                                          bool showOnStatusBar, bool playSound, bool showHeadsUp);
    static void SendNotification(int notificationId, const std::string& channelId, const std::string& messageTitle,
                                 const std::string& messageBody, int sendAfterSeconds, const std::string& smallIconName,
                                 const std::string& largeIconName, bool dismissAfterTapped);
    static void CancelNotification(int notificationId);
    static std::optional<std::string> GetLaunchIntentExtras();
    // Vibration.
    static void DoHapticFeedback(float strength, bool overrideSystemSettings);
    static void DoVibration(int64_t milliseconds, float strength);
    static void StopVibration();

    // strength × 4 (or × 255) in single precision, rounded half to even, clamped to 1..4 (1..255); NaN gives 1.
    static int HapticLevel(float strength);
    static int VibrationAmplitude(float strength);

    // The static state.
    static bool isPluginInterfaceReady();
    static bool isJNISetup();
    static const Sdk::Bridge::JavaObject& activity();
    static const Sdk::Bridge::JavaObject& context();
    static const JavaClass& appInfo();
    static const JavaClass& localNotifications();
    static const JavaClass& systemInfo();
    static const JavaClass& toasts();
    static const JavaClass& vibration();

private:
    // The call without the set-up, for operations that have just run it.
    static void Invoke(const JavaClass& targetClass, const std::string& methodName, const std::vector<JavaArg>& args);
    template <typename T>
    static T Invoke(const JavaClass& targetClass, const std::string& methodName, const std::vector<JavaArg>& args);
};
