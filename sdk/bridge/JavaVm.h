#pragma once
// Stand-in for the device's Java side as the game reaches it: thread attach, class look-up, typed static
// calls of the maker's support library, the current activity and its application context, and Android's
// secure settings. Calls are synchronous, as on the device; each is recorded with its typed arguments.
//
// Without a script it answers as a plain device would: density and safe area from the device profile, no
// packages installed, toasts written to the log, every other figure zero.
#include <optional>
#include <string>
#include <vector>

#include "sdk/StandIn.h"
#include "sdk/bridge/BridgeScript.h"
#include "sdk/bridge/JavaTypes.h"

namespace Engine {
class Runtime;
}

namespace Sdk::Bridge {

class JavaVm : public StandIn {
public:
    explicit JavaVm(Engine::Runtime& runtime);
    static JavaVm& Get();

    // The platform's result code: 0 or more attached, below 0 failed.
    int AttachCurrentThread();
    void DetachCurrentThread();
    JavaClass FindClass(const std::string& name);
    // The current activity that the engine's Java player class exposes, and its application context.
    JavaObject CurrentActivity();
    JavaObject GetApplicationContext(const JavaObject& activity);
    // A static method of a found class, answered by the script as a value of `result`.
    JavaValue CallStatic(const JavaClass& cls, const std::string& method, JavaType result,
                         const std::vector<JavaArg>& args);
    // Settings.Secure through the activity's content resolver; throws JavaException as scripted.
    std::string GetSecureString(const JavaObject& activity, const std::string& name);

    BridgeScript script;
    // Reads a profile's "bridge" object; false with `error` naming the member.
    static bool ReadProfile(const Engine::JsonValue& json, BridgeScript& into, std::string& error);

    int AttachCount() const { return attaches; }
    const std::vector<std::string>& Toasts() const { return toasts; }
    // The toast the device would be showing: the last one shown, until its seconds of real time have passed
    // or it is hidden.
    struct Toast {
        std::string text;
        int seconds = 0;
        double shownAt = 0;
    };
    std::optional<Toast> ShowingToast() const;

private:
    JavaValue DefaultAnswer(const std::string& key, JavaType result, const std::vector<JavaArg>& args);

    int attaches = 0;
    std::vector<std::string> toasts;
    std::optional<Toast> lastToast;
};

}  // namespace Sdk::Bridge
