#include "sdk/ads/MobileAds.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"

namespace Sdk::Ads {
namespace {

Engine::JsonValue AdaptersJson(const std::shared_ptr<InitializationStatus>& status) {
    if (!status) return nullptr;
    Engine::JsonValue out = Engine::JsonValue::object();
    for (const auto& [name, adapter] : status->AdapterStatusMap())
        out[name] = {{"state", adapter.initializationState == AdapterState::Ready ? "Ready" : "NotReady"},
                     {"description", adapter.description}};
    return out;
}

Engine::JsonValue SizeJson(const AdSize& size) { return size.ToString(); }

}  // namespace

MobileAds::MobileAds(Engine::Runtime& runtime)
    : runtime(runtime), log(runtime.System<SdkLog>()), scheduler(runtime, log) {
    const auto& profile = runtime.device().Profile();
    if (profile.ads) {
        std::string error;
        AdsScript read = script;
        if (ReadProfile(*profile.ads, read, error))
            script = read;
        else
            Engine::Log::Error("Device profile \"ads\": " + error + "; the defaults are used");
    }
    std::string adapters;
    for (const auto& a : script.init.adapters)
        adapters +=
            (adapters.empty() ? "" : ", ") + a.name + (a.state == AdapterState::Ready ? " ready" : " not ready");
    Engine::Log::Info("Mobile ads stand-in: start-up answered " + script.init.timing.ToString() + " (" +
                      (script.init.nullStatus ? std::string("no status") : adapters) + "), adverts load " +
                      script.load.timing.ToString());
}

MobileAds::~MobileAds() { scheduler.Shutdown(); }

MobileAds& MobileAds::Get() { return Engine::Runtime::Get().System<MobileAds>(); }

bool MobileAds::ReadProfile(const Engine::JsonValue& json, AdsScript& into, std::string& error) {
    if (!json.is_object()) {
        error = "must be an object";
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        std::string inner;
        if (key == "initDelay" || key == "loadDelay") {
            auto t = Timing::FromJson(value, inner);
            if (!t) {
                error = "\"" + key + "\": " + inner;
                return false;
            }
            (key == "initDelay" ? into.init.timing : into.load.timing) = *t;
        } else if (key == "nullStatus") {
            if (!value.is_boolean()) {
                error = "\"nullStatus\" must be true or false";
                return false;
            }
            into.init.nullStatus = value.get<bool>();
        } else if (key == "adapters") {
            if (!value.is_array()) {
                error = "\"adapters\" must be a list";
                return false;
            }
            std::vector<AdapterScript> adapters;
            for (const auto& a : value) {
                const auto* name = Engine::Json::Find(a, "name");
                if (!a.is_object() || !name || !name->is_string()) {
                    error = "\"adapters\" entries need a \"name\"";
                    return false;
                }
                AdapterScript s;
                s.name = name->get<std::string>();
                s.state = Engine::Json::GetString(a, "state", "ready") == "not_ready" ? AdapterState::NotReady
                                                                                      : AdapterState::Ready;
                s.description =
                    Engine::Json::GetString(a, "description", s.state == AdapterState::Ready ? "Ready" : "Timeout");
                s.readyAfterFrames = Engine::Json::GetInt(a, "readyAfterFrames", -1);
                adapters.push_back(s);
            }
            into.init.adapters = adapters;
        } else {
            error = "unknown member \"" + key + "\"";
            return false;
        }
    }
    return true;
}

void MobileAds::Record(const std::string& call, Engine::JsonValue args) {
    Stamp stamp = runtime.dispatch().IsGameThread() ? log.Now() : Stamp{-1, -1};
    log.Append("ads", call, std::move(args), stamp);
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool on) {
    Record("SetRaiseAdEventsOnMainThread", {{"on", on}});
    eventsOnMainThread = on;
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) { Record("SetiOSAppPauseOnBackground", {{"pause", pause}}); }

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    Record("SetRequestConfiguration", ToJson(configuration));
    requestConfiguration = configuration;
}

void MobileAds::Initialize(InitCallback onComplete) {
    Record("Initialize");
    ++initializeCount;
    InitScript init = script.init;
    auto made = std::make_shared<std::shared_ptr<InitializationStatus>>();
    SdkLog* records = &log;
    scheduler.Schedule(
        "Initialize", init.timing, Delivery::Worker,
        [records, made, done = std::move(onComplete)](const Stamp& stamp) {
            records->Append("ads", "Initialize.done", {{"adapters", AdaptersJson(*made)}}, stamp);
            if (done) done(*made);
        },
        [this, init, made] {
            if (init.nullStatus) return;
            InitializationStatus::AdapterMap map;
            for (const auto& a : init.adapters) map.push_back({a.name, AdapterStatus{a.state, a.description}});
            *made = std::make_shared<InitializationStatus>(std::move(map));
            for (const auto& a : init.adapters)
                if (a.state == AdapterState::NotReady && a.readyAfterFrames >= 0)
                    adapterChanges.push_back({*made, a.name, runtime.clock().frameCount() + a.readyAfterFrames});
        });
}

Engine::JsonValue MobileAds::ConsentSnapshot() const {
    Engine::JsonValue out = Engine::JsonValue::object();
    out["chartboostGdpr"] =
        chartboostGdpr
            ? Engine::JsonValue(*chartboostGdpr == ChartboostGdpr::Behavioral ? "Behavioral" : "NonBehavioral")
            : Engine::JsonValue(nullptr);
    out["chartboostCcpa"] = chartboostCcpa ? Engine::JsonValue("OptInSale") : Engine::JsonValue(nullptr);
    Engine::JsonValue meta = Engine::JsonValue::object();
    for (const auto& [key, value] : secondNetworkConsent) meta[key] = value;
    out["secondNetwork"] = meta;
    return out;
}

void MobileAds::SetChartboostGdprConsent(ChartboostGdpr consent) {
    Record("Chartboost.AddDataUseConsent",
           {{"gdpr", consent == ChartboostGdpr::Behavioral ? "Behavioral" : "NonBehavioral"}});
    chartboostGdpr = consent;
}

void MobileAds::SetChartboostCcpaConsent(ChartboostCcpa consent) {
    Record("Chartboost.AddDataUseConsent", {{"ccpa", "OptInSale"}});
    chartboostCcpa = consent;
}

void MobileAds::SetSecondNetworkConsentMetaData(const std::string& key, bool value) {
    Record("SecondNetwork.SetMetaData", {{"key", key}, {"value", value}});
    secondNetworkConsent[key] = value;
}

int MobileAds::LoadCount(const std::string& unitId) const {
    auto it = loadCounts.find(unitId);
    return it == loadCounts.end() ? 0 : it->second;
}

void MobileAds::LoadInterstitialAd(const std::string& unitId, const AdRequest&, LoadCallback onLoaded) {
    Load(FullScreenAd::Kind::Interstitial, unitId, std::move(onLoaded));
}

void MobileAds::LoadRewardedAd(const std::string& unitId, const AdRequest&, LoadCallback onLoaded) {
    Load(FullScreenAd::Kind::Rewarded, unitId, std::move(onLoaded));
}

void MobileAds::LoadRewardedInterstitialAd(const std::string& unitId, const AdRequest&, LoadCallback onLoaded) {
    Load(FullScreenAd::Kind::RewardedInterstitial, unitId, std::move(onLoaded));
}

void MobileAds::Load(FullScreenAd::Kind kind, const std::string& unitId, LoadCallback onLoaded) {
    std::string name = FullScreenAd::KindName(kind);
    ++loadCounts[unitId];
    Engine::JsonValue consent = ConsentSnapshot();
    loads.push_back({name, unitId, consent});
    Record(name + ".Load", {{"unit", unitId}, {"consent", consent}});
    LoadAnswer answer = script.NextLoad(unitId);
    auto made = std::make_shared<std::shared_ptr<FullScreenAd>>();
    SdkLog* records = &log;
    scheduler.Schedule(
        "Load", answer.timing, EventDelivery(),
        [records, made, answer, name, unitId, done = std::move(onLoaded)](const Stamp& stamp) {
            Engine::JsonValue args = {{"unit", unitId}, {"error", ToJson(answer.error)}};
            if (*made) args["ad"] = (*made)->Id();
            records->Append("ads", name + ".Load.done", std::move(args), stamp);
            if (done) done(*made, answer.error);
        },
        [this, made, answer, kind, unitId] {
            if (!answer.error) *made = std::make_shared<FullScreenAd>(*this, nextAdId++, kind, unitId);
        });
}

std::shared_ptr<BannerView> MobileAds::CreateBannerView(const std::string& unitId, const AdSize& size,
                                                        AdPosition position) {
    BannerView::Screen screen{runtime.device().ScreenWidth(), runtime.device().ScreenHeight(), runtime.device().Dpi()};
    auto view = std::make_shared<BannerView>(*this, nextAdId++, unitId, size, position, screen);
    Record(
        "CreateBannerView",
        {{"banner", view->Id()}, {"unit", unitId}, {"size", SizeJson(size)}, {"position", AdPositionName(position)}});
    return view;
}

std::shared_ptr<BannerView> MobileAds::CreateBannerView(const std::string& unitId, const AdSize& size, int x, int y) {
    BannerView::Screen screen{runtime.device().ScreenWidth(), runtime.device().ScreenHeight(), runtime.device().Dpi()};
    auto view = std::make_shared<BannerView>(*this, nextAdId++, unitId, size, x, y, screen);
    Record("CreateBannerView",
           {{"banner", view->Id()}, {"unit", unitId}, {"size", SizeJson(size)}, {"x", x}, {"y", y}});
    return view;
}

void MobileAds::LoadBanner(const std::shared_ptr<BannerView>& view) {
    ++loadCounts[view->UnitId()];
    Engine::JsonValue consent = ConsentSnapshot();
    loads.push_back({"BannerView", view->UnitId(), consent});
    Record("BannerView.LoadAd", {{"banner", view->Id()}, {"unit", view->UnitId()}, {"consent", consent}});
    LoadAnswer answer = script.NextLoad(view->UnitId());
    SdkLog* records = &log;
    scheduler.Schedule(
        "Load", answer.timing, EventDelivery(),
        [records, view, answer](const Stamp& stamp) {
            if (view->destroyed) return;
            records->Append("ads", "BannerView.LoadAd.done", {{"banner", view->Id()}, {"error", ToJson(answer.error)}},
                            stamp);
            if (answer.error) {
                if (view->onBannerAdLoadFailed) view->onBannerAdLoadFailed(*answer.error);
            } else if (view->onBannerAdLoaded) {
                view->onBannerAdLoaded();
            }
        },
        [view, answer] {
            if (!answer.error && !view->destroyed) view->loaded = true;
        });
}

void MobileAds::OpenAdInspector(InspectorCallback onClosed) {
    Record("OpenAdInspector");
    std::optional<AdError> error = script.inspectorError;
    SdkLog* records = &log;
    scheduler.Schedule("AdInspector", Timing::AtOnce(), EventDelivery(),
                       [records, error, done = std::move(onClosed)](const Stamp& stamp) {
                           records->Append(
                               "ads", "OpenAdInspector.done",
                               {{"error", error ? Engine::JsonValue{{"code", error->code}, {"message", error->message}}
                                                : Engine::JsonValue(nullptr)}},
                               stamp);
                           if (done) done(error);
                       });
}

void MobileAds::ReportUseAfterDestroy(const std::string& what, const std::string& call) {
    Record("UseAfterDestroy", {{"object", what}, {"call", call}});
    Engine::Log::Error(what + " used after it was destroyed: " + call);
}

void MobileAds::BeginFrame() {
    scheduler.BeginFrame();
    int64_t frame = runtime.clock().frameCount();
    std::erase_if(adapterChanges, [&](const AdapterChange& change) {
        auto status = change.status.lock();
        if (!status) return true;
        if (frame < change.dueFrame) return false;
        status->SetState(change.adapter, AdapterState::Ready);
        return true;
    });
}

void MobileAds::EndFrame() { scheduler.EndFrame(); }
void MobileAds::Shutdown() { scheduler.Shutdown(); }

}  // namespace Sdk::Ads
