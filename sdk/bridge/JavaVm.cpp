/*
 * Plays the device's Java side for game code that calls static Java methods. Callers attach, take
 * a class handle and an activity or context, and make calls; each call is answered by a test
 * handler, else by the script, else by a built-in default that reads the engine's device and
 * clock. Operations are recorded with their results, so tests can check what crossed the bridge.
 * Toasts are the one built-in answer that leaves state behind, which ShowingToast later compares
 * with the clock.
 */
#include "sdk/bridge/JavaVm.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"

namespace Sdk::Bridge {
namespace {

// "com.game.Toasts" gives "Toasts"; a name without a dot is returned whole.
std::string SimpleName(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Gives null both when the argument is absent and when it is not a text, so callers handle the two
// cases alike. The pointer is into `args` and lives no longer than it does.
const std::string* TextArg(const std::vector<JavaArg>& args, size_t index) {
    return index < args.size() ? std::get_if<std::string>(&args[index]) : nullptr;
}

}  // namespace

// The profile is applied over the script's defaults, so members it leaves out keep them.
JavaVm::JavaVm(Engine::Runtime& runtime) : StandIn(runtime, "bridge") {
    ReadProfileInto(runtime.device().Profile().bridge, script, &ReadProfile);
}

JavaVm& JavaVm::Get() { return Engine::Runtime::Get().System<JavaVm>(); }

// Members are written into `into` as they are read, so on failure those read before the bad one
// are already there. Absent members leave their fields as they were.
bool JavaVm::ReadProfile(const Engine::JsonValue& json, BridgeScript& into, std::string& error) {
    static const char* const known[] = {"attach", "missingClasses", "answers", "packages", "androidId"};
    if (!IsObjectOf(json, known, error)) return false;
    // A single number becomes the lasting code. A list fills only the queue: after [2, 1] two
    // attaches answer 2 and 1, and later ones answer `attachCode`, 0 unless set elsewhere.
    if (const auto* attach = Engine::Json::Find(json, "attach")) {
        if (attach->is_number_integer()) {
            into.attachCode = attach->get<int>();
        } else if (attach->is_array() && !attach->empty()) {
            into.attachCodes.clear();
            for (const auto& code : *attach) {
                if (!code.is_number_integer()) {
                    error = "\"attach\" must be a whole number or a list of them";
                    return false;
                }
                into.attachCodes.push_back(code.get<int>());
            }
        } else {
            error = "\"attach\" must be a whole number or a list of them";
            return false;
        }
    }
    if (const auto* missing = Engine::Json::Find(json, "missingClasses")) {
        if (!missing->is_array()) {
            error = "\"missingClasses\" must be a list of class names";
            return false;
        }
        for (const auto& name : *missing) {
            if (!name.is_string()) {
                error = "\"missingClasses\" must be a list of class names";
                return false;
            }
            into.missingClasses.insert(name.get<std::string>());
        }
    }
    if (const auto* answers = Engine::Json::Find(json, "answers")) {
        if (!answers->is_object()) {
            error = "\"answers\" must map \"Class.Method\" to {\"value\": V} or a list of them";
            return false;
        }
        // Values are gathered apart and stored only once the whole entry has passed, replacing any
        // earlier answers for that method.
        for (const auto& [method, answer] : answers->items()) {
            std::deque<Engine::JsonValue> values;
            // Accepts only an object whose single member is "value". The value's own type is not
            // checked here, as the expected type is known only when the call is made.
            auto take = [&](const Engine::JsonValue& one) {
                const auto* value = one.is_object() ? Engine::Json::Find(one, "value") : nullptr;
                if (value == nullptr || one.size() != 1) return false;
                values.push_back(*value);
                return true;
            };
            // An empty list is refused, so each stored queue starts with at least one answer. For
            // a list, `ok` starts true and the loop below clears it at the first bad item.
            bool ok = answer.is_array() ? !answer.empty() : take(answer);
            if (answer.is_array())
                for (const auto& one : answer) ok = ok && take(one);
            // The dot is required because calls are looked up under "Class.Method"; a name without
            // one could never match.
            if (!ok || method.find('.') == std::string::npos) {
                error = "\"answers\" member \"" + method +
                        "\" must be named \"Class.Method\" and be {\"value\": V} or a list of them";
                return false;
            }
            into.answers[method] = std::move(values);
        }
    }
    if (const auto* packages = Engine::Json::Find(json, "packages")) {
        if (!packages->is_object()) {
            error = "\"packages\" must map a prefix to its package list text";
            return false;
        }
        for (const auto& [prefix, list] : packages->items()) {
            if (!list.is_string()) {
                error = "\"packages\" member \"" + prefix + "\" must be a text";
                return false;
            }
            into.packages[prefix] = list.get<std::string>();
        }
    }
    if (const auto* id = Engine::Json::Find(json, "androidId")) {
        // A text clears an error set earlier, while {"error": ...} leaves the text in place; the
        // error takes precedence when the setting is read.
        const auto* thrown = id->is_object() ? Engine::Json::Find(*id, "error") : nullptr;
        if (id->is_string()) {
            into.androidId = id->get<std::string>();
            into.androidIdError.reset();
        } else if (thrown != nullptr && thrown->is_string() && id->size() == 1) {
            into.androidIdError = thrown->get<std::string>();
        } else {
            error = "\"androidId\" must be a text or {\"error\": \"message\"}";
            return false;
        }
    }
    return true;
}

// Counts every attempt, whatever code it answers; detaching does not lower the count.
int JavaVm::AttachCurrentThread() {
    int code = script.NextAttachCode();
    ++attaches;
    Record("AttachCurrentThread", {{"result", code}});
    return code;
}

void JavaVm::DetachCurrentThread() { Record("DetachCurrentThread"); }

// Compares the full name, package included, unlike the answers, which go by the simple class name.
JavaClass JavaVm::FindClass(const std::string& name) {
    bool found = !script.missingClasses.contains(name);
    Record("FindClass", {{"class", name}, {"found", found}});
    return found ? JavaClass{name} : JavaClass{};
}

// The activity is always handle 1 and its context handle 2, so repeated calls give equal handles.
JavaObject JavaVm::CurrentActivity() {
    Record("CurrentActivity");
    return JavaObject{1, "activity"};
}

// A null activity gives a null context, and the call is recorded in either case.
JavaObject JavaVm::GetApplicationContext(const JavaObject& activity) {
    Record("getApplicationContext", {{"object", activity ? Engine::JsonValue(activity.kind) : nullptr}});
    if (!activity) return {};
    return JavaObject{2, "context"};
}

// The record is made after the answer is known, so that it can hold the result; a handler that
// throws leaves no record.
JavaValue JavaVm::CallStatic(const JavaClass& cls, const std::string& method, JavaType result,
                             const std::vector<JavaArg>& args) {
    // Classes of the same simple name in different packages share answers: "com.a.Toasts" and
    // "com.b.Toasts" both look up "Toasts.Show". A handle for a class that was not found gives
    // ".Show", which matches no built-in answer.
    std::string key = SimpleName(cls.name) + "." + method;
    JavaValue value;
    if (auto handler = script.handlers.find(key); handler != script.handlers.end()) {
        // The handler's value is passed on without a check against `result`.
        value = handler->second(args);
    } else if (auto answer = script.answers.find(key); answer != script.answers.end() && !answer->second.empty()) {
        // Answers are taken off the queue only while more than one is left: with 1, 2, 3 the third
        // call and all later ones get 3.
        Engine::JsonValue json = answer->second.size() > 1 ? NextAnswer(answer->second, {}) : answer->second.front();
        std::string error;
        auto read = FromJson(json, result, error);
        if (read) {
            value = *read;
        } else {
            // An answer of the wrong kind is logged and the call still goes on with the default.
            // It has had its turn all the same, so the next call moves on to the following answer.
            Engine::Log::Error("Java side stand-in: the answer to " + key + " " + error + "; the default is used");
            value = DefaultAnswer(key, result, args);
        }
    } else {
        value = DefaultAnswer(key, result, args);
    }
    Engine::JsonValue argsJson = Engine::JsonValue::array();
    for (const JavaArg& arg : args) argsJson.push_back(ToJson(arg));
    Record("CallStatic", {{"class", cls.name},
                          {"method", method},
                          {"signature", Signature(args, result)},
                          {"args", std::move(argsJson)},
                          {"result", ToJson(value)}});
    return value;
}

// Reached only when neither a handler nor a usable scripted answer exists, so a scripted
// "Toasts.Show" adds no toast. The device answers also require the matching result type; asked for
// another, they fall through to that type's zero or null.
JavaValue JavaVm::DefaultAnswer(const std::string& key, JavaType result, const std::vector<JavaArg>& args) {
    Engine::DeviceInfo& device = runtime.device();
    if (key == "Toasts.Show") {
        // The arguments read are the second, the text, and the third, the seconds. Without a text
        // an empty toast is still added; without an int the length is 0, so the toast never counts
        // as showing.
        const std::string* text = TextArg(args, 1);
        const int32_t* seconds = args.size() > 2 ? std::get_if<int32_t>(&args[2]) : nullptr;
        toasts.push_back(text ? *text : std::string());
        Engine::Log::Info("Toast: " + toasts.back() + (seconds ? " (" + std::to_string(*seconds) + " s)" : ""));
        // Replaces the toast before it, so at most one can be showing, while `toasts` keeps them
        // all.
        lastToast = Toast{toasts.back(), seconds ? *seconds : 0, runtime.clock().realtimeSinceStartup()};
    } else if (key == "Toasts.Hide") {
        // Ends the showing toast only; its text stays in `toasts`.
        lastToast.reset();
    } else if (key == "AppInfo.GetPackageList") {
        const std::string* prefix = TextArg(args, 1);
        auto listed = prefix ? script.packages.find(*prefix) : script.packages.end();
        // A prefix that is absent or not listed gives an empty text, not a null reference.
        return JavaValue{listed != script.packages.end() ? listed->second : std::string()};
    } else if (key == "SystemInfo.GetSafeZone" && result == JavaType::IntArray) {
        // The order is x, y, width, height, each cut to a whole number.
        Engine::Rect area = device.SafeArea();
        return JavaValue{std::vector<int32_t>{static_cast<int32_t>(area.x), static_cast<int32_t>(area.y),
                                              static_cast<int32_t>(area.width), static_cast<int32_t>(area.height)}};
    } else if (key == "SystemInfo.GetDensity" && result == JavaType::Int) {
        return JavaValue{static_cast<int32_t>(device.Dpi())};
    } else if ((key == "SystemInfo.GetXDPI" || key == "SystemInfo.GetYDPI") && result == JavaType::Float) {
        return JavaValue{device.Dpi()};
    } else if (key == "SystemInfo.GetWidth" && result == JavaType::Int) {
        return JavaValue{static_cast<int32_t>(device.ScreenWidth())};
    } else if (key == "SystemInfo.GetHeight" && result == JavaType::Int) {
        return JavaValue{static_cast<int32_t>(device.ScreenHeight())};
    } else if (key == "SystemInfo.GetAPILevel" && result == JavaType::Int) {
        return JavaValue{static_cast<int32_t>(device.ApiLevel())};
    }
    // Void, texts and arrays share the last case: an empty value, which stands for nothing or a
    // null reference.
    switch (result) {
        case JavaType::Boolean: return JavaValue{false};
        case JavaType::Int: return JavaValue{int32_t{0}};
        case JavaType::Long: return JavaValue{int64_t{0}};
        case JavaType::Float: return JavaValue{0.0f};
        default: return JavaValue{};
    }
}

// The end moment is excluded: a 3-second toast shown at 10.0 is showing at 12.9 and gone at 13.0.
// Nothing is cleared when the time runs out; the clock is compared on each call.
std::optional<JavaVm::Toast> JavaVm::ShowingToast() const {
    if (!lastToast || runtime.clock().realtimeSinceStartup() >= lastToast->shownAt + lastToast->seconds) return {};
    return lastToast;
}

// Recorded before anything can throw, so failed reads are seen too. The scripted error is checked
// first and so wins over the one for a null activity; it applies to "android_id" alone, and any
// other name reads as an empty text.
std::string JavaVm::GetSecureString(const JavaObject& activity, const std::string& name) {
    Record("Settings.Secure.getString",
           {{"object", activity ? Engine::JsonValue(activity.kind) : nullptr}, {"name", name}});
    if (name == "android_id" && script.androidIdError) throw JavaException(*script.androidIdError);
    if (!activity) throw JavaException("java.lang.NullPointerException: no activity");
    return name == "android_id" ? script.androidId : std::string();
}

}  // namespace Sdk::Bridge
