#pragma once
// Firebase brought up in a test runtime, so that analytics calls reach the SDK stand-in, and what reached it.
// Header only: it names game types, which the support library does not link.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/services/FirebaseManager.h"
#include "sdk/SdkLog.h"

namespace TestSupport {

struct SentAnalytics {
    std::string call;  // "Analytics.LogEvent", "Analytics.SetUserProperty", "Analytics.SetUserId"
    std::string name;
    std::string parameter;
    std::string text;
    double number = 0;
    bool isNumber = false;
};

// A Firebase manager in the active scene whose start-up has succeeded, its deferred calls run. The frames it
// takes are short, so that tests timing real seconds from the start are not moved.
inline FirebaseManager* MakeFirebaseReady(Engine::Runtime& rt) {
    constexpr double shortFrame = 1e-5;
    auto* manager = rt.CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
    EXPECT_TRUE(rt.StepUntil([] { return FirebaseManager::IsInitialised(); }, 10, shortFrame));
    rt.StepFrames(2, shortFrame);
    return manager;
}

inline std::vector<SentAnalytics> AnalyticsSent(const Engine::Runtime& rt) {
    std::vector<SentAnalytics> sent;
    const Sdk::SdkLog* log = rt.FindSystem<Sdk::SdkLog>();
    if (log == nullptr) return sent;
    for (const Sdk::SdkRecord& r : log->Records()) {
        if (r.sdk != "firebase" || r.call.rfind("Analytics.", 0) != 0) continue;
        SentAnalytics s;
        s.call = r.call;
        s.name = r.args.value("name", r.args.value("id", std::string()));
        s.parameter = r.args.value("parameter", std::string());
        if (r.args.contains("string")) s.text = r.args["string"].get<std::string>();
        if (r.args.contains("value")) s.text = r.args["value"].get<std::string>();
        for (const char* kind : {"double", "long"})
            if (r.args.contains(kind)) {
                s.number = r.args[kind].get<double>();
                s.isNumber = true;
            }
        sent.push_back(std::move(s));
    }
    return sent;
}

}  // namespace TestSupport
