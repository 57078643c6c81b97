/*
 * Answers start-up, advert loads, banner loads and the inspector from an AdsScript read out of the
 * device profile. A load or start-up call is recorded, takes its scripted answer at once and is
 * scheduled as two functions: one changes state, such as making the advert, and one records the
 * result and calls the game back. Adverts and banners draw their ids from one counter and are
 * tracked through weak pointers, which the on-screen queries search. BeginFrame later turns
 * adapters ready when their frame comes.
 */
#include "sdk/ads/MobileAds.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"

namespace Sdk::Ads {
namespace {

// A null status, as a script with nullStatus gives, becomes JSON null. Otherwise the loop walks a
// copy of the map, so the status lock is not held meanwhile.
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

// The profile is read first, so that the log line sums up the script that later requests will
// follow.
MobileAds::MobileAds(Engine::Runtime& runtime) : StandIn(runtime, "ads") {
    ReadProfileInto(runtime.device().Profile().ads, script, &ReadProfile);
    std::string adapters;
    for (const auto& a : script.init.adapters)
        adapters +=
            (adapters.empty() ? "" : ", ") + a.name + (a.state == AdapterState::Ready ? " ready" : " not ready");
    Engine::Log::Info("Mobile ads stand-in: start-up answered " + script.init.timing.ToString() + " (" +
                      (script.init.nullStatus ? std::string("no status") : adapters) + "), adverts load " +
                      script.load.timing.ToString());
}

MobileAds& MobileAds::Get() { return Engine::Runtime::Get().System<MobileAds>(); }

namespace {

// `out` is written only on success, so a bad delay leaves the timing it already held; `error`
// carries the reason.
bool ReadTiming(const Engine::JsonValue& value, Timing& out, std::string& error) {
    auto t = Timing::FromJson(value, error);
    if (t) out = *t;
    return t.has_value();
}

// {"code": N, "message": "..."}
bool ReadCodeAndMessage(const Engine::JsonValue& value, int& code, std::string& message, std::string& error) {
    const auto* c = Engine::Json::Find(value, "code");
    const auto* m = Engine::Json::Find(value, "message");
    // `code` is required and must be an integer. `message` may be left out and then becomes empty,
    // but one that is not a string is refused.
    if (!value.is_object() || c == nullptr || !c->is_number_integer() || (m != nullptr && !m->is_string())) {
        error = "must be {\"code\": N, \"message\": \"...\"}";
        return false;
    }
    code = c->get<int>();
    message = m != nullptr ? m->get<std::string>() : std::string();
    return true;
}

// {"code": N, "message": "...", "responseInfo": null | "throws" | {"responseId": "...", "adapter": "..."}}
bool ReadLoadError(const Engine::JsonValue& value, LoadAdError& out, std::string& error) {
    int code = 0;
    std::string message;
    if (!ReadCodeAndMessage(value, code, message, error)) return false;
    // Unknown members are refused, so a misspelt key is reported instead of ignored. Callers that
    // accept extra keys, such as a delay, have to strip them first.
    for (const auto& [key, member] : value.items())
        if (key != "code" && key != "message" && key != "responseInfo") {
            error = "has an unknown member \"" + key + "\"";
            return false;
        }
    std::optional<ResponseInfo> info;
    bool throws = false;
    // A missing responseInfo and a null one mean the same: no info. The string "throws" sets only
    // the flag passed to LoadAdError and leaves the info empty.
    if (const auto* r = Engine::Json::Find(value, "responseInfo"); r != nullptr && !r->is_null()) {
        if (r->is_string() && r->get<std::string>() == "throws") {
            throws = true;
        } else if (r->is_object()) {
            info = ResponseInfo{Engine::Json::GetString(*r, "responseId", ""), Engine::Json::GetString(*r, "adapter", "")};
        } else {
            error = "\"responseInfo\" must be null, \"throws\" or {\"responseId\": \"...\", \"adapter\": \"...\"}";
            return false;
        }
    }
    out = LoadAdError(code, message, info, throws);
    return true;
}

// "fill", "no_fill", or {"result": "fill" | "no_fill" | "error", "code": N, "message": "...", "delay": ...},
// or {"error": {"code": N, ...}, "delay": ...}; a banner's answer may add {"refreshFailure": {"code": N, ...,
// "delay": ...}}, a failed refresh of the loaded banner.
bool ReadLoadAnswer(const Engine::JsonValue& value, LoadAnswer& answer, std::string& error) {
    // `answer` arrives filled with defaults, and absent members leave its timing alone. This is
    // how a unit's entry can give only a result and still inherit the general delay.
    std::string result;
    if (value.is_string()) {
        result = value.get<std::string>();
    } else if (value.is_object()) {
        for (const auto& [key, member] : value.items())
            if (key != "result" && key != "code" && key != "message" && key != "delay" && key != "error" &&
                key != "refreshFailure") {
                error = "has an unknown member \"" + key + "\"";
                return false;
            }
        // Without a "result", an "error" member makes the answer an error and anything else a
        // fill, so an object holding only a delay is a delayed fill.
        result = Engine::Json::GetString(value, "result", Engine::Json::Find(value, "error") ? "error" : "fill");
        if (const auto* delay = Engine::Json::Find(value, "delay"); delay && !ReadTiming(*delay, answer.timing, error))
            return false;
        if (const auto* refresh = Engine::Json::Find(value, "refreshFailure")) {
            LoadAdError failure;
            Engine::JsonValue plain = *refresh;
            // The delay belongs to the refresh, not to the error, and ReadLoadError would refuse
            // it as an unknown member. It is therefore taken out of a copy here and read from the
            // original below.
            if (plain.is_object()) plain.erase("delay");
            if (!ReadLoadError(plain, failure, error)) {
                error = "\"refreshFailure\" " + error;
                return false;
            }
            answer.refreshFailure = failure;
            if (const auto* delay = Engine::Json::Find(*refresh, "delay");
                delay && !ReadTiming(*delay, answer.refreshTiming, error))
                return false;
        }
    } else {
        error = "must be \"fill\", \"no_fill\" or an answer object";
        return false;
    }
    if (result == "fill") {
        // Matters when the default is a failure: with "load" set to "no_fill", a unit entry of
        // "fill" has to clear the inherited error.
        answer.error.reset();
    } else if (result == "no_fill") {
        answer.error = LoadAdError(LoadAnswer::NoFillCode, "No fill");
    } else if (result == "error") {
        LoadAdError failure;
        const Engine::JsonValue* nested = Engine::Json::Find(value, "error");
        Engine::JsonValue flat = Engine::JsonValue::object();
        // The short form puts code and message beside the result. They are gathered into an object
        // of their own so that one reader serves both forms; other members, such as the delay,
        // stay out because that reader would refuse them.
        if (nested == nullptr) {
            for (const char* key : {"code", "message"})
                if (const auto* m = Engine::Json::Find(value, key)) flat[key] = *m;
        }
        // An answer of {"result": "error"} alone reaches the reader as an empty object and fails
        // for want of a code, giving "an error answer must be ..." as the text.
        if (!ReadLoadError(nested != nullptr ? *nested : flat, failure, error)) {
            error = "an error answer " + error;
            return false;
        }
        answer.error = failure;
    } else {
        error = "has an unknown result \"" + result + "\" (fill, no_fill, error)";
        return false;
    }
    return true;
}

// {"opened": DELAY, "reward": {"type": "...", "amount": N} or null, "rewardSecondsAfterClose": S, "closed": DELAY}
bool ReadShow(const Engine::JsonValue& value, ShowScript& show, std::string& error) {
    if (!value.is_object()) {
        error = "must be a show object";
        return false;
    }
    // Members absent from the object keep the values `show` came in with, so a unit's show can
    // override just one of them.
    for (const auto& [key, member] : value.items()) {
        if (key == "opened" || key == "closed") {
            if (!ReadTiming(member, key == "opened" ? show.opened : show.closed, error)) {
                error = "\"" + key + "\": " + error;
                return false;
            }
        } else if (key == "reward") {
            // Null takes away a reward inherited from the default show, which leaving the member
            // out would not do.
            if (member.is_null()) {
                show.reward.reset();
                continue;
            }
            const auto* type = Engine::Json::Find(member, "type");
            const auto* amount = Engine::Json::Find(member, "amount");
            if (!member.is_object() || !type || !type->is_string() || !amount || !amount->is_number()) {
                error = "\"reward\" must be {\"type\": \"...\", \"amount\": N} or null";
                return false;
            }
            show.reward = Reward{type->get<std::string>(), amount->get<double>()};
        } else if (key == "rewardSecondsAfterClose") {
            // Zero is allowed and still puts the reward after the close, since FullScreenAd tests
            // for presence, not size.
            if (!member.is_number() || member.get<double>() < 0) {
                error = "\"rewardSecondsAfterClose\" must be a number of seconds";
                return false;
            }
            show.rewardSecondsAfterClose = member.get<double>();
        } else {
            error = "has an unknown member \"" + key + "\"";
            return false;
        }
    }
    return true;
}

// {"UNIT ID": [entry, ...]}, each entry starting from `fallback`.
template <typename Entry, typename Read>
bool ReadPerUnit(const Engine::JsonValue& value, const Entry& fallback, std::map<std::string, std::deque<Entry>>& out,
                 Read read, std::string& error) {
    if (!value.is_object()) {
        error = "must map unit ids to lists";
        return false;
    }
    // Built apart and moved into `out` at the end, so a bad entry leaves the existing lists
    // untouched.
    std::map<std::string, std::deque<Entry>> units;
    for (const auto& [unit, list] : value.items()) {
        if (!list.is_array()) {
            error = "\"" + unit + "\" must be a list";
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            // Each entry starts from a fresh copy of the default, so entries do not inherit from
            // one another. A unit with an empty list never gets here and adds no key.
            Entry entry = fallback;
            std::string inner;
            if (!read(list[i], entry, inner)) {
                // Positions count from 1. Once ReadProfile adds its prefix, a bad second entry
                // reads like: "units" "UNIT ID" entry 2 has an unknown result ...
                error = "\"" + unit + "\" entry " + std::to_string(i + 1) + " " + inner;
                return false;
            }
            units[unit].push_back(std::move(entry));
        }
    }
    out = std::move(units);
    return true;
}

}  // namespace

bool MobileAds::ReadProfile(const Engine::JsonValue& json, AdsScript& into, std::string& error) {
    // This array sets the reading order, whatever the order in the JSON: loadDelay comes before
    // load, so a delay inside "load" wins, and load and show come before the lists that copy them.
    // A new key whose value others start from has to be placed ahead of them.
    static const char* const known[] = {"initDelay", "nullStatus", "adapters", "loadDelay", "load",
                                        "show",      "units",      "shows",    "inspectorError"};
    if (!IsObjectOf(json, known, error)) return false;
    // Defaults before the per-unit lists, which start from them.
    for (const char* key : known) {
        const Engine::JsonValue* value = Engine::Json::Find(json, key);
        if (value == nullptr) continue;
        const std::string name = key;
        std::string inner;
        bool ok = true;
        if (name == "initDelay") {
            ok = ReadTiming(*value, into.init.timing, inner);
        } else if (name == "loadDelay") {
            ok = ReadTiming(*value, into.load.timing, inner);
        } else if (name == "nullStatus") {
            ok = value->is_boolean();
            if (ok) into.init.nullStatus = value->get<bool>();
            else inner = "must be true or false";
        } else if (name == "adapters") {
            ok = value->is_array();
            if (!ok) inner = "must be a list";
            // Collected in a local list, so a bad entry leaves the adapters already in the script
            // as they were.
            std::vector<AdapterScript> adapters;
            for (size_t i = 0; ok && i < value->size(); ++i) {
                const Engine::JsonValue& a = (*value)[i];
                const auto* adapterName = Engine::Json::Find(a, "name");
                if (!a.is_object() || !adapterName || !adapterName->is_string()) {
                    inner = "entries need a \"name\"";
                    ok = false;
                    break;
                }
                AdapterScript s;
                s.name = adapterName->get<std::string>();
                // Only "not_ready" gives NotReady; any other text, or none, counts as ready.
                s.state = Engine::Json::GetString(a, "state", "ready") == "not_ready" ? AdapterState::NotReady
                                                                                      : AdapterState::Ready;
                s.description =
                    Engine::Json::GetString(a, "description", s.state == AdapterState::Ready ? "Ready" : "Timeout");
                // With the default of -1 an adapter that is not ready stays so, because Initialize
                // queues a change only for 0 or more.
                s.readyAfterFrames = Engine::Json::GetInt(a, "readyAfterFrames", -1);
                adapters.push_back(s);
            }
            if (ok) into.init.adapters = adapters;
        } else if (name == "load") {
            ok = ReadLoadAnswer(*value, into.load, inner);
        } else if (name == "show") {
            ok = ReadShow(*value, into.show, inner);
        } else if (name == "units") {
            ok = ReadPerUnit(*value, into.load, into.loadsByUnit, ReadLoadAnswer, inner);
        } else if (name == "shows") {
            ok = ReadPerUnit(*value, into.show, into.showsByUnit, ReadShow, inner);
        } else {
            int code = 0;
            std::string message;
            ok = ReadCodeAndMessage(*value, code, message, inner);
            if (ok) into.inspectorError = AdError{code, message};
        }
        // Reading stops at the first bad member, but those read before it are already written, so
        // a caller that gets false cannot count on `into` being unchanged.
        if (!ok) {
            error = "\"" + name + "\" " + inner;
            return false;
        }
    }
    return true;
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

// Start-up is scheduled with Delivery::Worker, not with EventDelivery as the other answers are.
// The status does not exist yet when the closures are built, so they share the `made` box: the
// second function fills it and the first passes it on, which requires the second to run first.
// Repeated calls are not refused; each raises the count and schedules another answer.
void MobileAds::Initialize(InitCallback onComplete) {
    Record("Initialize");
    ++initializeCount;
    InitScript init = script.init;
    auto made = std::make_shared<std::shared_ptr<InitializationStatus>>();
    scheduler.Schedule(
        "Initialize", init.timing, Delivery::Worker,
        [this, made, done = std::move(onComplete)](const Stamp& stamp) {
            Record("Initialize.done", {{"adapters", AdaptersJson(*made)}}, stamp);
            if (done) done(*made);
        },
        [this, init, made] {
            // Leaves the box holding null, so the game's callback receives a null status.
            if (init.nullStatus) return;
            InitializationStatus::AdapterMap map;
            for (const auto& a : init.adapters) map.push_back({a.name, AdapterStatus{a.state, a.description}});
            *made = std::make_shared<InitializationStatus>(std::move(map));
            // An answer prepared on frame 100 with readyAfterFrames 5 falls due on frame 105.
            // BeginFrame makes the change, on the same status object the game was given.
            for (const auto& a : init.adapters)
                if (a.state == AdapterState::NotReady && a.readyAfterFrames >= 0)
                    adapterChanges.push_back({*made, a.name, runtime.clock().frameCount() + a.readyAfterFrames});
        });
}

// A Chartboost consent is null until it is set, which keeps an unset consent apart from an actual
// choice. The result is a separate copy, so later consent calls do not alter a snapshot already
// stored with a load.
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

// Looks up with find because [] would add an entry for a unit that was never loaded, and could not
// be used in a const method.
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

// Common path of the three public full-screen loads. The count, the consent and the scripted
// answer are all fixed at the call, so the order of calls decides which answer a load gets,
// whatever the delays. Consent given after this point shows up only in later loads.
void MobileAds::Load(FullScreenAd::Kind kind, const std::string& unitId, LoadCallback onLoaded) {
    std::string name = FullScreenAd::KindName(kind);
    ++loadCounts[unitId];
    Engine::JsonValue consent = ConsentSnapshot();
    loads.push_back({name, unitId, consent});
    Record(name + ".Load", {{"unit", unitId}, {"consent", consent}});
    LoadAnswer answer = script.NextLoad(unitId);
    // The advert comes into being only when the answer is prepared, so the closures share a box:
    // the second function fills it and the first hands the advert to the game. On a failure it
    // stays null, and the callback gets a null advert with the error.
    auto made = std::make_shared<std::shared_ptr<FullScreenAd>>();
    scheduler.Schedule(
        "Load", answer.timing, EventDelivery(),
        [this, made, answer, name, unitId, done = std::move(onLoaded)](const Stamp& stamp) {
            Engine::JsonValue args = {{"unit", unitId}, {"error", ToJson(answer.error)}};
            if (*made) args["ad"] = (*made)->Id();
            Record(name + ".Load.done", std::move(args), stamp);
            if (done) done(*made, answer.error);
        },
        [this, made, answer, kind, unitId] {
            if (answer.error) return;
            *made = std::make_shared<FullScreenAd>(*this, nextAdId++, kind, unitId);
            // The list does not own the advert. The game has to keep the pointer it receives, or
            // the advert is freed once no closure holds it.
            madeAdverts.push_back(*made);
        });
}

std::shared_ptr<BannerView> MobileAds::CreateBannerView(const std::string& unitId, const AdSize& size,
                                                        AdPosition position) {
    // Screen size and density are copied here and not refreshed, so the banner's pixel sums stay
    // tied to the screen as it was at creation.
    BannerView::Screen screen{runtime.device().ScreenWidth(), runtime.device().ScreenHeight(), runtime.device().Dpi()};
    auto view = std::make_shared<BannerView>(*this, nextAdId++, unitId, size, position, screen);
    // Tracked weakly: apart from a pending load or refresh, the returned pointer is what keeps the
    // banner alive and therefore on screen.
    madeViews.push_back(view);
    Record(
        "CreateBannerView",
        {{"banner", view->Id()}, {"unit", unitId}, {"size", SizeJson(size)}, {"position", AdPositionName(position)}});
    return view;
}

// x and y are in dp, which ScreenRect converts to pixels; the record keeps them unconverted.
std::shared_ptr<BannerView> MobileAds::CreateBannerView(const std::string& unitId, const AdSize& size, int x, int y) {
    BannerView::Screen screen{runtime.device().ScreenWidth(), runtime.device().ScreenHeight(), runtime.device().Dpi()};
    auto view = std::make_shared<BannerView>(*this, nextAdId++, unitId, size, x, y, screen);
    madeViews.push_back(view);
    Record("CreateBannerView",
           {{"banner", view->Id()}, {"unit", unitId}, {"size", SizeJson(size)}, {"x", x}, {"y", y}});
    return view;
}

// Reached from BannerView::LoadAd after its destroyed check. The banner exists already, so the
// closures capture it directly and need no box as Load does. A failed answer leaves `loaded` as it
// was, so a banner loaded earlier stays on screen when a later load fails.
void MobileAds::LoadBanner(const std::shared_ptr<BannerView>& view) {
    ++loadCounts[view->UnitId()];
    Engine::JsonValue consent = ConsentSnapshot();
    loads.push_back({"BannerView", view->UnitId(), consent});
    Record("BannerView.LoadAd", {{"banner", view->Id()}, {"unit", view->UnitId()}, {"consent", consent}});
    LoadAnswer answer = script.NextLoad(view->UnitId());
    scheduler.Schedule(
        "Load", answer.timing, EventDelivery(),
        [this, view, answer](const Stamp& stamp) {
            // The banner may have been destroyed while the load was pending; the result is then
            // neither recorded nor raised.
            if (view->destroyed) return;
            Record("BannerView.LoadAd.done", {{"banner", view->Id()}, {"error", ToJson(answer.error)}},
                            stamp);
            if (answer.error) {
                if (view->onBannerAdLoadFailed) view->onBannerAdLoadFailed(*answer.error);
            } else if (view->onBannerAdLoaded) {
                view->onBannerAdLoaded();
            }
        },
        [this, view, answer] {
            if (!answer.error && !view->destroyed) view->loaded = true;
            // A refresh failure is queued only behind a successful load. It reaches the game
            // through the same event as a failed load, while the banner itself stays loaded.
            if (answer.error || !answer.refreshFailure) return;
            scheduler.Schedule("Refresh", answer.refreshTiming, EventDelivery(), [this, view, answer](const Stamp& stamp) {
                if (view->destroyed) return;
                Record("BannerView.Refresh.failed", {{"banner", view->Id()}, {"error", ToJson(answer.refreshFailure)}},
                       stamp);
                if (view->onBannerAdLoadFailed) view->onBannerAdLoadFailed(*answer.refreshFailure);
            });
        });
}

// Counts by pruning: entries whose object is freed or destroyed leave both lists, and the sizes
// that remain are the answer. A destroyed object does not count even while the game still holds
// it.
int MobileAds::LiveObjects() {
    auto gone = [](const auto& weak) {
        auto object = weak.lock();
        return !object || object->IsDestroyed();
    };
    std::erase_if(madeAdverts, gone);
    std::erase_if(madeViews, gone);
    return static_cast<int>(madeAdverts.size() + madeViews.size());
}

// Banners come in order of creation, as pruning does not reorder the list. The shared pointers
// returned keep them alive while the caller works with them.
std::vector<std::shared_ptr<BannerView>> MobileAds::BannersOnScreen() {
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& weak : madeViews)
        if (auto view = weak.lock(); view && view->IsOnScreen()) out.push_back(view);
    return out;
}

// Should several adverts be open, the one made first is returned, so the view draws and closes
// that one first.
std::shared_ptr<FullScreenAd> MobileAds::OpenAdvert() {
    for (const auto& weak : madeAdverts)
        if (auto ad = weak.lock(); ad && ad->IsOpen()) return ad;
    return nullptr;
}

// Completes the pending close through the scheduler instead of raising events here, so the reward
// and the Closed event come from the same functions as in a timed close. closeId is 0 until the
// opening has scheduled a close and again after it, and the call then returns false without
// recording anything.
bool MobileAds::CloseOpenAdvert() {
    std::shared_ptr<FullScreenAd> ad = OpenAdvert();
    if (!ad || ad->closeId == 0) return false;
    Record(std::string(FullScreenAd::KindName(ad->GetKind())) + ".CloseButton", {{"ad", ad->Id()}});
    return scheduler.Complete(ad->closeId);
}

void MobileAds::OpenAdInspector(InspectorCallback onClosed) {
    Record("OpenAdInspector");
    // Copied at the call. Without a scripted error the callback gets an empty optional and the
    // record shows null.
    std::optional<AdError> error = script.inspectorError;
    scheduler.Schedule("AdInspector", Timing::AtOnce(), EventDelivery(),
                       [this, error, done = std::move(onClosed)](const Stamp& stamp) {
                           Record(
                               "OpenAdInspector.done",
                               {{"error", error ? Engine::JsonValue{{"code", error->code}, {"message", error->message}}
                                                : Engine::JsonValue(nullptr)}},
                               stamp);
                           if (done) done(error);
                       });
}

// Only reports: the caller has to return by itself without doing the work, as BannerView::Usable
// and FullScreenAd::Show arrange.
void MobileAds::ReportUseAfterDestroy(const std::string& what, const std::string& call) {
    Record("UseAfterDestroy", {{"object", what}, {"call", call}});
    Engine::Log::Error(what + " used after it was destroyed: " + call);
}

void MobileAds::BeginFrame() {
    StandIn::BeginFrame();
    int64_t frame = runtime.clock().frameCount();
    // A change is dropped when its status no longer exists and kept while its frame is still
    // ahead. Comparing with less-than means a change is also applied if its exact frame was
    // passed. SetState takes the status lock, so a copy of the map read at the same time holds
    // either the old state or the new one.
    std::erase_if(adapterChanges, [&](const AdapterChange& change) {
        auto status = change.status.lock();
        if (!status) return true;
        if (frame < change.dueFrame) return false;
        status->SetState(change.adapter, AdapterState::Ready);
        return true;
    });
}

}  // namespace Sdk::Ads
