#pragma once
// A runtime pretending to be an Android phone on Google Play with an ads manager of its own slots; the SDK and
// consent stand-ins answer as each test scripts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "game/ads/AdMob_Manager.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/consent/ConsentPlatform.h"
#include "tests/support/AdsSetup.h"
#include "tests/support/ReadyAnalytics.h"

struct AdsFixture : ::testing::Test {
    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }
    Engine::Runtime rt{Options()};
    Sdk::Ads::MobileAds& sdk = rt.System<Sdk::Ads::MobileAds>();
    Sdk::Consent::ConsentPlatform& consent = rt.System<Sdk::Consent::ConsentPlatform>();
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    AdMob_Manager* ads = nullptr;

    void SetUp() override { Engine::Log::SetStderrEnabled(false); }
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }

    void Make(TestSupport::AdsSlots slots = {}, Engine::DevicePlatform platform = Engine::DevicePlatform::Android) {
        Engine::DeviceProfile profile;
        profile.platform = platform;
        rt.device().ApplyProfile(profile);
        consent.SetConsentStatus(Sdk::Consent::ConsentStatus::NotRequired);
        rt.CreateScene("start");
        TestSupport::MakeFirebaseReady(rt);
        ads = TestSupport::MakeAdsManager(rt, slots);
        ads->debugLogging = true;
    }
    void Ready() { ASSERT_TRUE(TestSupport::InitialiseAds(rt, *ads)); }

    // Unit ids asked for by loads of one SDK kind ("InterstitialAd", "RewardedAd", "BannerView"), in order.
    std::vector<std::string> Loads(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& load : sdk.Loads())
            if (load.kind == kind) out.push_back(load.unitId);
        return out;
    }
    size_t Lines(const std::string& fragment) const {
        auto records = sink->Records();
        return static_cast<size_t>(std::count_if(records.begin(), records.end(), [&](const Engine::LogRecord& r) {
            return r.text.find(fragment) != std::string::npos;
        }));
    }
    std::vector<std::string> Sent(const std::string& event) const {
        std::vector<std::string> out;
        for (const auto& sent : TestSupport::AnalyticsSent(rt))
            if (sent.name == event) out.push_back(sent.isNumber ? sent.parameter : sent.text);
        return out;
    }
    // Every load of a unit fails with this code until the script says otherwise.
    void FailUnit(const std::string& unit, int code, int times = 100) {
        for (int i = 0; i < times; ++i)
        {
            Sdk::Ads::LoadAnswer answer;
            answer.error = Sdk::Ads::LoadAdError(code, "failed");
            sdk.script.loadsByUnit[unit].push_back(answer);
        }
    }
};
