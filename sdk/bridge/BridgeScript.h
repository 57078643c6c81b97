#pragma once
// What the Java side stand-in answers: the attach codes, the classes it lacks, per-method answers, the
// installed packages per prefix and the device's "android_id".
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "sdk/NextAnswer.h"
#include "sdk/bridge/JavaTypes.h"

namespace Sdk::Bridge {

struct BridgeScript {
    // Attaching the thread answers these codes in turn, then `attachCode` (0 or more attaches).
    int attachCode = 0;
    std::deque<int> attachCodes;
    // Fully qualified names of classes that are not found.
    std::set<std::string> missingClasses;
    // Per method, "SimpleClassName.Method": JSON answers given in turn; the last one stays.
    std::map<std::string, std::deque<Engine::JsonValue>> answers;
    // Per method, a handler given the typed arguments (tests); it wins over `answers`.
    std::map<std::string, std::function<JavaValue(const std::vector<JavaArg>&)>> handlers;
    // The package list per search prefix; a prefix not listed has no packages.
    std::map<std::string, std::string> packages;
    // The secure setting "android_id", or the message of the Java exception that reading it throws.
    std::string androidId = "a1b2c3d4e5f60718";
    std::optional<std::string> androidIdError;

    int NextAttachCode() { return NextAnswer(attachCodes, attachCode); }
};

}  // namespace Sdk::Bridge
