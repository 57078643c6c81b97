/*
 * Runs the promotion system: it picks a list for the active store, restores the cached record,
 * downloads and merges a new one, then rotates the ads of each shape and loads their pictures from
 * file or network. Ads refer to loaded pictures by their index in advertTextures. Waiting routines
 * keep an ad's letter and look the ad up again afterwards, because a new record may have replaced
 * the old one. Saves are delayed and bundled, pings are counted so that a link can wait for them,
 * and animated pictures are built one at a time through a queue.
 */
#include "game/crosspromo/IAS_Manager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/core/UrlOpener.h"
#include "engine/device/DeviceInfo.h"
#include "engine/io/Base64.h"
#include "engine/io/Files.h"
#include "engine/net/WebRequest.h"
#include "game/crosspromo/IASApngRebuild.h"
#include "game/crosspromo/IASDataCodec.h"
#include "game/crosspromo/IASListMerge.h"
#include "game/services/CrossPlatformManager.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/ZumbrelEventCategory.h"
#include "game/services/ZumbrelCore.h"

namespace {

using Engine::Files;
using Engine::Log;

constexpr size_t MaxListBytes = 256 * 1024;
constexpr size_t MaxImageBytes = 4 * 1024 * 1024;
// Update counts this down before a requested save is written. Another request restarts the count,
// so a burst of changes ends in one write.
constexpr int FramesBetweenSaves = 200;

Engine::Ref<IAS_Manager>& Stored() { return Engine::RuntimeStatic<Engine::Ref<IAS_Manager>>(); }

// Empty types that keep events of the same type apart: OnIASImageDownloaded and
// OnForceChangeWanted are both Event<IASAdSize> and would otherwise name the same static.
struct DataReadyTag {};
struct ImageTag {};
struct ForceChangeTag {};
struct ResetTag {};
struct AnimatedTag {};

std::string ShapeName(IASAdSize shape) { return shape == IASAdSize::Square ? "Square" : "Tall"; }
std::string ShapeNumber(IASAdSize shape) { return std::to_string(static_cast<int>(shape)); }
// Gives an empty text for 0 and for non-ASCII values, so a slot without a letter still makes a
// readable log line.
std::string Letter(char16_t c) { return c > 0 && c < 128 ? std::string(1, static_cast<char>(c)) : std::string(); }

std::string Trim(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(start, end - start);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The cache file's name without its extension.
std::string WithoutExtension(const std::string& name) {
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Both sides must pass: 512 by 256 does, 512 by 300 does not. The callers compress a texture only
// after this test.
bool IsPowerOfTwoSized(const Engine::Texture2D& texture) {
    return Engine::Texture2D::IsPowerOfTwo(texture.width()) && Engine::Texture2D::IsPowerOfTwo(texture.height());
}

// Failures are written to the log and sent on as crash-report lines.
void CrashLine(const std::string& line) {
    Log::Error(line);
    FirebaseAnalyticsManager::LogError(line);
}

bool IsReachable() {
    return Engine::Runtime::Get().device<Engine::DeviceInfo>().Reachability() != Engine::NetworkReachability::None;
}

// Keeps a ping counted while its routine lives, however it ends.
class PingCount {
public:
    explicit PingCount(IAS_Manager* manager) : manager(manager) { ++manager->activePings; }
    ~PingCount() { Release(); }
    // Ping calls this as soon as the response is in, and the destructor calls it again. The flag
    // makes the second call harmless, and the destructor covers a routine that is stopped while it
    // waits.
    void Release() {
        if (IAS_Manager* m = manager.Get()) {
            if (!released) --m->activePings;
        }
        released = true;
    }

private:
    Engine::Ref<IAS_Manager> manager;
    bool released = false;
};

}  // namespace

IAS_Manager* IAS_Manager::instance() { return Stored().Get(); }

Engine::Event<>& IAS_Manager::OnIASDataReady() { return Engine::RuntimeStatic<Engine::Event<>, DataReadyTag>(); }
Engine::Event<IASAdSize>& IAS_Manager::OnIASImageDownloaded() {
    return Engine::RuntimeStatic<Engine::Event<IASAdSize>, ImageTag>();
}
Engine::Event<IASAdSize>& IAS_Manager::OnForceChangeWanted() {
    return Engine::RuntimeStatic<Engine::Event<IASAdSize>, ForceChangeTag>();
}
Engine::Event<>& IAS_Manager::OnIASForceReset() { return Engine::RuntimeStatic<Engine::Event<>, ResetTag>(); }
Engine::Event<int>& IAS_Manager::OnAnimatedTexturesReady() {
    return Engine::RuntimeStatic<Engine::Event<int>, AnimatedTag>();
}

// ---- Start, store and brand ----

void IAS_Manager::Awake() {
    // A second instance removes itself and returns before it subscribes, so the first one stays
    // the only listener to the store.
    if (Stored() && Stored().Get() != this) {
        Engine::Object::Destroy(this);
        return;
    }
    Stored() = this;
    // Values from the settings asset replace the component's own fields. This must happen before
    // the store is announced, because the list link is built from them.
    if (settings) {
        ownServerBaseUrl = settings->ownServerBaseUrl;
        sisterServerBaseUrl = settings->sisterServerBaseUrl;
        platform = settings->platform == 1 ? Platform::TV : Platform::Standard;
        advancedLogging = settings->advancedLogging;
        enableAnimatedAdSupport = settings->enableAnimatedAdSupport;
        compressLoadedTextures = settings->compressLoadedTextures;
        squareBackscreenAds = settings->squareBackscreenAds;
        tallBackscreenAds = settings->tallBackscreenAds;
        blacklistedSlots = settings->blacklistedSlots;
    }
    // A device profile may run the build as another app.
    auto& device = Engine::Runtime::Get().device<Engine::DeviceInfo>();
    // The profile's identifier comes first, then the device's if it is not empty, then the
    // application's. The result decides the brand and which ads count as the game's own.
    bundle = device.Profile().identifier.value_or(!device.identifier.empty() ? device.identifier
                                                                              : Engine::Application::identifier());
    version = !device.version.empty() ? device.version : Engine::Application::version();
    CrossPlatformManager::OnStoreInitializeFinished().Subscribe(this, &IAS_Manager::OnStoreAnnounced);
}

void IAS_Manager::OnDestroy() {
    CrossPlatformManager::OnStoreInitializeFinished().Unsubscribe(this, &IAS_Manager::OnStoreAnnounced);
}

void IAS_Manager::OnStoreAnnounced() { StartCoroutine(WaitThenStoreInitializeFinished()); }

Engine::Routine IAS_Manager::WaitThenStoreInitializeFinished() {
    co_await Engine::WaitForFrames{20};
    StoreInitializeFinished();
}

bool IAS_Manager::IsOwnBrand() const { return bundle.find(OwnBrandPrefix) != std::string::npos; }

// Maps store, brand and platform to a server and a list number. On Google Play an own-brand TV
// build gets list 6 and a sister build off TV gets list 4. The Apple stores look only at the
// brand, and Amazon has one list for both. None means the store has no promotion.
std::optional<IAS_Manager::ListChoice> IAS_Manager::ListFor(StoreKind store, bool ownBrand, Platform platform) {
    bool tv = platform == Platform::TV;
    switch (store) {
        case StoreKind::MacAppStore:
        case StoreKind::AppleAppStore: return ownBrand ? ListChoice{true, 3} : ListChoice{false, 9};
        case StoreKind::GooglePlay:
            return ownBrand ? ListChoice{true, tv ? 6 : 1} : ListChoice{false, tv ? 8 : 4};
        case StoreKind::AmazonAppStore: return ListChoice{true, 2};
        default: return std::nullopt;
    }
}

void IAS_Manager::StoreInitializeFinished() { StoreInitializeFinished(CrossPlatformManager::GetActiveStore()); }

void IAS_Manager::StoreInitializeFinished(StoreKind store) {
    // Further announcements are ignored from here on, so the start-up below is not run again by
    // the event.
    CrossPlatformManager::OnStoreInitializeFinished().Unsubscribe(this, &IAS_Manager::OnStoreAnnounced);
    activeStore = store;
    auto choice = ListFor(store, IsOwnBrand(), platform);
    if (!choice) {
        Log::Info("IAS not supported on this app store!");
        // Leaving here keeps supported false, and saves, refreshes, pings for impressions and
        // clicks, and the static getters all check that.
        return;
    }
    slotListId = choice->list;
    // List 3 gives the base link followed by "/ad/3.json".
    jsonUrl = (choice->ownServer ? ownServerBaseUrl : sisterServerBaseUrl) + "/ad/" + std::to_string(slotListId) + ".json";
    supported = true;
    Log::Info("IAS Init [" + std::to_string(internalScriptVersion) + "] " + bundle + " (" + version + ") (" +
              Files::LastPathPiece(jsonUrl) + ")");
    // Has to precede the download, because the merge asks IsPackageInstalled for each ad it fills
    // and that reads installedApps.
    UpdateInstalledPackages();
    bool cached = LoadIASData();
    // The flag tells the routine whether advertData holds a restored record or just an empty one,
    // which decides if the merge gets something to compare with.
    StartCoroutine(DownloadIASData(cached));
}

void IAS_Manager::Verbose(const std::string& text) const {
    if (advancedLogging) Log::Info(text);
}

void IAS_Manager::VerboseError(const std::string& text) const {
    if (advancedLogging) Log::Error(text);
}

std::string IAS_Manager::DataFolder() const { return Engine::Runtime::Get().folders().DataFolder().string(); }

// ---- Installed games ----

std::optional<std::string> IAS_Manager::PackageListFor(const std::string& prefix) const {
    return ZumbrelCore::GetPackageList(prefix);
}

void IAS_Manager::UpdateInstalledPackages() {
    Verbose("IAS Updating Installed Packages");
    installedApps.clear();
    std::string own = PackageListFor(OwnBrandPrefix).value_or("");
    // An answer shorter than three characters is treated as no list.
    if (own.size() < 3) own.clear();
    std::string joined = own + PackageListFor(SisterBrandPrefix).value_or("");
    int count = 0;
    if (joined.empty()) {
        Verbose("Filtered package list was empty!");
    } else {
        std::string text = Trim(joined);
        // Drops one comma at the end. For "a.b,,c.d," the pieces are "a.b", an empty one that is
        // passed over, and "c.d".
        if (!text.empty() && text.back() == ',') text.pop_back();
        size_t start = 0;
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!piece.empty()) {
                ++count;
                // A blank name would be part of every package name.
                std::string name = Lower(Trim(piece));
                if (!name.empty()) installedApps.push_back(name);
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (installedApps.empty()) Verbose("No other installed packages found matching filter!");
    }
    auto& settings = Engine::Runtime::Get().settings();
    // The key is kept in the settings, so the number of games is sent once and not at each start.
    if (!settings.HasKey("IASTotalGamesLogged")) {
        FirebaseAnalyticsManager::SetUserProperty("zumbrel_games_installed", std::to_string(count));
        settings.SetInt("IASTotalGamesLogged", 1);
    }
}

// Asks whether an installed name occurs inside the given text, not the reverse, because outside
// Google Play the text is a whole store link. Both sides are in lower case by then.
bool IAS_Manager::IsPackageInstalled(const std::string& packageName) const {
    std::string name = Lower(packageName);
    for (const auto& app : installedApps)
        if (name.find(app) != std::string::npos) return true;
    return false;
}

// ---- Cache ----

bool IAS_Manager::LoadIASData() {
    std::string stored = Engine::Runtime::Get().settings().GetString("IASAdvertData");
    if (!stored.empty()) {
        if (auto decoded = DecodeIASData(stored)) {
            advertData = std::move(*decoded);
            return true;
        }
    }
    // Stored text that cannot be decoded is treated like none at all: the record becomes empty,
    // and false makes the next merge run without a previous one.
    advertData = AdJsonFileData{};
    return false;
}

// Without force this only starts the countdown in Update; with force it writes at once.
void IAS_Manager::SaveIASData(bool forceSave) {
    if (!forceSave) {
        framesUntilIASSave = FramesBetweenSaves;
        return;
    }
    // Cancels a pending countdown, since the write below already covers it.
    framesUntilIASSave = -1;
    Engine::Runtime::Get().settings().SetString("IASAdvertData", EncodeIASData(advertData));
}

// The codec produces binary bytes, and Base64 turns them into text that fits a string setting.
std::string IAS_Manager::EncodeIASData(const AdJsonFileData& data) { return Base64Encode(IASDataCodec::Encode(data)); }

std::optional<IAS_Manager::AdJsonFileData> IAS_Manager::DecodeIASData(const std::string& text) {
    std::string error;
    // Two layers can fail here, the text encoding and then the record layout. Either one ends in
    // none, so the caller has a single case to handle.
    auto bytes = Base64Decode(text, error);
    if (!bytes) {
        Log::Error("IAS data corrupt - it will be rebuilt | " + error);
        return std::nullopt;
    }
    auto data = IASDataCodec::Decode(*bytes);
    if (!data) {
        Log::Info("IAS data format has changed - it will be rebuilt");
        return std::nullopt;
    }
    // Nothing of the last run is loaded yet.
    for (auto& shape : data->slotInts)
        for (auto& ad : shape.advert) {
            // Texture ids are indexes into a list of this run, so a stored one would point at
            // nothing or at another ad's picture.
            ad.isDownloading = false;
            ad.isTextureReady = false;
            ad.adTextureId = -1;
        }
    return data;
}

IAS_Manager::AdJsonFileData IAS_Manager::DeepCopyAsJsonFileData(const AdJsonFileData& data) {
    AdJsonFileData copy = data;
    for (auto& shape : copy.slotInts)
        for (auto& ad : shape.advert) {
            ad.imgUrl = ConvertToSecureProtocol(ad.imgUrl);
            ad.adUrl = ConvertToSecureProtocol(ad.adUrl);
        }
    return copy;
}

std::string IAS_Manager::ConvertToSecureProtocol(std::string url) {
    const std::string from = "http://", to = "https://";
    for (size_t at = url.find(from); at != std::string::npos; at = url.find(from, at + to.size()))
        url.replace(at, from.size(), to);
    return url;
}

void IAS_Manager::Update() {
    // Zero and -1 both mean that no save is pending.
    if (!supported || framesUntilIASSave <= 0) return;
    if (--framesUntilIASSave == 0) SaveIASData(true);
}

// The flag stops a pause followed by a quit from writing the same record twice. It is cleared on
// resume, so the next pause saves again.
void IAS_Manager::OnApplicationPause(bool paused) {
    if (!paused) {
        hasQuitForceSaveBeenCalled = false;
        return;
    }
    if (supported && !hasQuitForceSaveBeenCalled) {
        SaveIASData(true);
        hasQuitForceSaveBeenCalled = true;
    }
}

void IAS_Manager::OnApplicationQuit() {
    if (supported && !hasQuitForceSaveBeenCalled) {
        SaveIASData(true);
        hasQuitForceSaveBeenCalled = true;
    }
}

// ---- List download and merge ----

Engine::Routine IAS_Manager::DownloadIASData(bool cachedDataLoaded) {
    std::string message;
    if (!IsReachable()) {
        // Offline the routine skips to its shared end, so listeners still get the ready event and
        // the slots work from whatever the cache held.
        message = "IAS Done (Cached mode)";
    } else {
        // Set when the attempt begins, not when it succeeds, so RefreshBanners will not start a
        // second download after a failed one.
        hasStartedIASDataDownloadThisSession = true;
        std::optional<AdJsonFileData> previous;
        // The merge compares against a copy with secured links and leaves advertData untouched
        // until a complete new record exists.
        if (cachedDataLoaded) previous = DeepCopyAsJsonFileData(advertData);
        Verbose("IAS downloading data..");
        auto request = Engine::WebRequest::Get(ConvertToSecureProtocol(jsonUrl), Engine::WebRequest::Kind::Text);
        request->SetMaxBytes(MaxListBytes);
        co_await request->Send();
        if (request->result() != Engine::WebResult::Success) {
            CrashLine("IAS JSON download error - " + request->error());
            VerboseError("JSON download error! " + request->error());
            // A failed request leaves without the ready event or a refresh; advertData keeps its
            // content.
            co_return;
        }
        IASListMerge::Context context;
        context.store = activeStore;
        context.enableAnimatedAdSupport = enableAnimatedAdSupport;
        context.bundleId = bundle;
        context.isPackageInstalled = [this](const std::string& name) { return IsPackageInstalled(name); };
        if (advancedLogging)
            context.verbose = [](const std::string& line, bool error) { error ? Log::Error(line) : Log::Info(line); };
        context.warn = [](const std::string& line) { Log::Warning(line); };
        auto merged = IASListMerge::Merge(request->text(), previous ? &*previous : nullptr, context);
        if (!merged.data) {
            // An empty crash line means the merge refused a slot id and has already told the
            // verbose log.
            if (!merged.crashLine.empty()) {
                CrashLine(merged.crashLine);
                VerboseError(merged.verboseError);
            }
            co_return;
        }
        // This frees the old ads, so pointers into the former record are invalid from here on.
        // DownloadAdTexture looks its ad up again after each wait for that reason.
        advertData = std::move(*merged.data);
        if (merged.firstTime) {
            Verbose("First time launch, randomising IAS offset");
            RandomizeAdSlots();
        } else {
            Verbose("Repeated launch, continuing from last IAS offset");
        }
        // Must follow the assignment above, because files are judged by the names in the current
        // record.
        CleanupOldIASTextures();
        co_await Engine::NextFrame();
        message = "IAS Done";
    }
    SaveIASData(false);
    Verbose(message);
    // Listeners are told before the rotation moves, so they see the new record at the position it
    // was merged or randomised with.
    OnIASDataReady().Raise();
    RefreshActiveAdSlots();
}

// Starts over with a clean set of textures. The save comes first so that LoadIASData reads the
// current record back, now with its texture ids reset. Handlers drop their ads and the routines
// stop before advertTextures is cleared, since both still refer to those textures.
void IAS_Manager::ReDownloadIASData() {
    SaveIASData(true);
    OnIASForceReset().Raise();
    ForceStopIASActions();
    advertTextures.clear();
    adTextureInsertId = -1;
    bool cached = LoadIASData();
    StartCoroutine(DownloadIASData(cached));
}

void IAS_Manager::ForceStopIASActions() {
    StopAllCoroutines();
    // The queue must be emptied along with the routines. LoadAnimatedTextures starts a load only
    // when its entry is the sole one, so a leftover entry would block later ones.
    animatedTextureLoadQueue.clear();
    activeAnimatedTextureLoadRoutine = {};
    animatedLoaderFile.clear();
}

// ---- Rotation ----

void IAS_Manager::RefreshBanners(IASAdSize adSize, bool forceChangeActive) {
    IAS_Manager* m = instance();
    if (!m || !m->supported) return;
    // A shape in the record moves its rotation on. Without one, a re-download is tried only if
    // none was begun this session and the network is there, as after an offline start with no
    // cache.
    if (m->GetAdSlotData(adSize)) {
        m->Verbose("Refreshing banners for adSize: " + ShapeNumber(adSize) + " has custom data? NO");
        m->IncSlotChar(adSize);
        // Raised before the new picture is loaded. A handler shows the next ad now if it is ready,
        // and otherwise waits for OnIASImageDownloaded.
        if (forceChangeActive) OnForceChangeWanted().Raise(adSize);
    } else if (!m->hasStartedIASDataDownloadThisSession && IsReachable()) {
        Log::Info("Internet reachable, retrying IAS data download..");
        m->ReDownloadIASData();
    } else {
        m->Verbose("Refresh failed, blacklisted? Slot " + ShapeNumber(adSize));
    }
}

void IAS_Manager::RefreshActiveAdSlots() {
    if (!supported) return;
    Verbose("Refreshing active ad slots..");
    for (IASAdSize shape : IASAdSizes) {
        // With an empty record the loop ends here, so RefreshBanners is not reached and cannot
        // start a re-download from this path.
        if (!GetAdSlotData(shape)) break;
        RefreshBanners(shape, false);
    }
}

void IAS_Manager::IncSlotChar(IASAdSize adSize) {
    // A blacklisted shape neither rotates nor loads pictures, so its place in the rotation stays
    // as it was.
    if (std::find(blacklistedSlots.begin(), blacklistedSlots.end(), adSize) != blacklistedSlots.end()) return;
    AdSlotData* shape = GetAdSlotData(adSize);
    if (!shape) return;
    // A letter is turned back into a position by taking off slotIdDecimalOffset. If no ad fits,
    // GetSlotChar returns 0 and the stored value goes negative, which the scan in GetSlotChar
    // copes with.
    shape->lastSlotId = static_cast<int>(GetSlotChar(adSize, 0)) - slotIdDecimalOffset;
    shape->lastBackscreenId = static_cast<int>(GetSlotChar(adSize, 1)) - slotIdDecimalOffset;
    StartCoroutine(DownloadAdTexture(adSize));
}

// Finds the letter for a slot by walking the alphabet in a circle from the last position and
// listing the ads that may be shown. Offset 0 takes the first of them; a higher offset takes the
// entry at that index in a list that starts at lastBackscreenId. It changes nothing, so repeated
// calls give the same letter until the record or the rotation changes.
char16_t IAS_Manager::GetSlotChar(IASAdSize adSize, int offset) const {
    const AdSlotData* shape = GetAdSlotData(adSize);
    if (!shape || shape->advert.empty() || offset < 0) return 0;
    const int64_t n = static_cast<int64_t>(shape->advert.size());
    // Offset 0 starts one past the last ad. With four ads and lastSlotId 1 the walk visits 2, 3,
    // 0, 1 and 2 again, so if all qualify the ad at 2 is chosen and IncSlotChar stores 2.
    const int64_t start = offset == 0 ? int64_t(shape->lastSlotId) + 1 : int64_t(shape->lastBackscreenId);
    // A negative setting counts as zero, which also keeps the cast to an unsigned type from giving
    // a huge number.
    const size_t extra = static_cast<size_t>(std::max(0, adSize == IASAdSize::Square ? squareBackscreenAds : tallBackscreenAds));
    auto scan = [&](bool skipInstalled) {
        std::vector<const AdData*> found;
        for (int64_t i = 0; i <= n; ++i) {
            // The remainder of a negative number would be negative too, so the sign is turned
            // first. The letter is slotIdDecimalOffset plus the position, and one without an ad is
            // passed over.
            int64_t position = (start + i < 0 ? -(start + i) : start + i) % n;
            const AdData* ad = GetAdDataByChar(adSize, char16_t(slotIdDecimalOffset + position));
            if (!ad || ad->isSelf || !ad->isActive || (skipInstalled && ad->isInstalled)) continue;
            // The same game under two letters is listed once, so extra slots do not repeat it.
            // This also drops the starting ad when the walk meets it a second time.
            bool taken = std::any_of(found.begin(), found.end(), [&](const AdData* c) {
                return c->slotChar == ad->slotChar || c->packageName == ad->packageName;
            });
            if (!taken) found.push_back(ad);
        }
        return found;
    };
    auto candidates = scan(true);
    // Ads for installed games are let back in only when too few others remain: none at all for
    // offset 0, or fewer than the extra ads plus one for the rest. With two extra ads that means
    // fewer than three candidates.
    if ((offset == 0 && candidates.empty()) || (offset > 0 && candidates.size() < extra + 1)) candidates = scan(false);
    // Zero stands for no ad, and the callers test for it before they look up a letter.
    if (candidates.size() <= static_cast<size_t>(offset)) return 0;
    return candidates[static_cast<size_t>(offset)]->slotChar;
}

void IAS_Manager::RandomizeAdSlots() {
    for (IASAdSize size : IASAdSizes) {
        AdSlotData* shape = GetAdSlotData(size);
        if (!shape) break;
        int n = static_cast<int>(shape->advert.size());
        // An empty shape is set to zero here, since the random range below needs at least one ad.
        if (n == 0) {
            shape->lastSlotId = shape->lastBackscreenId = 0;
            continue;
        }
        shape->lastSlotId = Engine::Random::SRange(0, n - 1);
        // Puts the extra ads one place ahead of the main one and wraps at the end: with four ads 1
        // gives 2, and 3 gives 0.
        shape->lastBackscreenId = shape->lastSlotId + 1 < n ? shape->lastSlotId + 1 : 0;
    }
}

int IAS_Manager::GetMaxAdOffset(IASAdSize adSize) const {
    switch (adSize) {
        case IASAdSize::Tall: return tallBackscreenAds;
        case IASAdSize::Square: return squareBackscreenAds;
    }
    // Reached only by a value outside the enum; such a shape gets no extra ads.
    return 0;
}

const IAS_Manager::AdSlotData* IAS_Manager::GetAdSlotData(IASAdSize adSize) const {
    for (const auto& shape : advertData.slotInts)
        if (shape.slotInt == static_cast<int>(adSize)) return &shape;
    return nullptr;
}

IAS_Manager::AdSlotData* IAS_Manager::GetAdSlotData(IASAdSize adSize) {
    // Reuses the const search. Taking the const away is valid because this overload runs on a
    // manager that is not const itself.
    return const_cast<AdSlotData*>(static_cast<const IAS_Manager*>(this)->GetAdSlotData(adSize));
}

const IAS_Manager::AdData* IAS_Manager::GetAdDataByChar(IASAdSize adSize, char16_t slotChar) const {
    const AdSlotData* shape = GetAdSlotData(adSize);
    if (!shape) return nullptr;
    for (const auto& ad : shape->advert)
        if (ad.slotChar == slotChar) return &ad;
    return nullptr;
}

IAS_Manager::AdData* IAS_Manager::GetAdDataByChar(IASAdSize adSize, char16_t slotChar) {
    return const_cast<AdData*>(static_cast<const IAS_Manager*>(this)->GetAdDataByChar(adSize, slotChar));
}

int IAS_Manager::GetAdIndex(IASAdSize adSize, char16_t slotChar) const {
    const AdSlotData* shape = GetAdSlotData(adSize);
    if (!shape) return -1;
    for (size_t i = 0; i < shape->advert.size(); ++i)
        if (shape->advert[i].slotChar == slotChar) return static_cast<int>(i);
    return -1;
}

bool IAS_Manager::DoesSlotCharExist(IASAdSize adSize, char16_t slotChar) const {
    return GetAdDataByChar(adSize, slotChar) != nullptr;
}

const IAS_Manager::AdData* IAS_Manager::GetAdData(IASAdSize adSize, int offset) const {
    char16_t letter = GetSlotChar(adSize, offset);
    return letter ? GetAdDataByChar(adSize, letter) : nullptr;
}

namespace {
// Shared entry of the static getters. It gives null without a manager or a supported store, so
// they can be called at any time. Passing an ad in spares another scan of the rotation and lets
// several getters answer for the same ad, even if the position would have moved.
const IAS_Manager::AdData* Found(IASAdSize adSize, int offset, const IAS_Manager::AdData* ad) {
    IAS_Manager* m = IAS_Manager::instance();
    if (!m || !m->storeSupportsIAS()) return nullptr;
    return ad ? ad : m->GetAdData(adSize, offset);
}
}  // namespace

bool IAS_Manager::IsAdReady(IASAdSize adSize, int offset) {
    const AdData* ad = Found(adSize, offset, nullptr);
    return ad && ad->isTextureReady;
}

const IAS_Manager::IASTextureData* IAS_Manager::TextureData(int adTextureId) const {
    // An id of -1 means no texture, and the upper limit catches ids left over from before the list
    // was cleared.
    if (adTextureId < 0 || static_cast<size_t>(adTextureId) >= advertTextures.size()) return nullptr;
    return &advertTextures[static_cast<size_t>(adTextureId)];
}

const Engine::Texture2D* IAS_Manager::GetAdTexture(IASAdSize adSize, int offset, const AdData* ad) {
    const AdData* found = Found(adSize, offset, ad);
    // A found ad implies that an instance exists, so the call on instance() needs no test of its
    // own.
    const IASTextureData* entry = found ? instance()->TextureData(found->adTextureId) : nullptr;
    // The texture stays owned by advertTextures, so the pointer must not be kept past
    // ReDownloadIASData, which clears that list.
    return entry ? entry->staticTexture.get() : nullptr;
}

const std::vector<IAS_Manager::IASTextureData::IASAnimatedFrameData>* IAS_Manager::GetAdTextureFrames(
    IASAdSize adSize, int offset, const AdData* ad) {
    const AdData* found = Found(adSize, offset, ad);
    const IASTextureData* entry = found ? instance()->TextureData(found->adTextureId) : nullptr;
    return entry ? &entry->animatedTextureFrames : nullptr;
}

int IAS_Manager::GetAdId(IASAdSize adSize, int offset, const AdData* ad) {
    const AdData* found = Found(adSize, offset, ad);
    return found ? found->adUniqueId : -1;
}

int IAS_Manager::GetAdTextureId(IASAdSize adSize, int offset, const AdData* ad) {
    const AdData* found = Found(adSize, offset, ad);
    return found ? found->adTextureId : -1;
}

std::string IAS_Manager::GetAdURL(IASAdSize adSize, int offset, const AdData* ad) {
    const AdData* found = Found(adSize, offset, ad);
    return found ? found->adUrl : std::string();
}

std::string IAS_Manager::GetAdPackageName(IASAdSize adSize, int offset, const AdData* ad) {
    const AdData* found = Found(adSize, offset, ad);
    return found ? found->packageName : std::string();
}

std::string IAS_Manager::GetAdFilename(IASAdSize adSize, int offset, const AdData* ad) {
    const AdData* found = Found(adSize, offset, ad);
    // The prefix has to match the one used by DownloadAdTexture and CleanupOldIASTextures, or the
    // animation loader would not find its source. An example is "IAS_1a_animated.png".
    return found ? "IAS_" + found->fileName : std::string();
}

bool IAS_Manager::IsAnimatedAdTexture(IASAdSize adSize, int offset, const AdData* ad) {
    IAS_Manager* m = instance();
    if (!m || !m->enableAnimatedAdSupport) return false;
    const AdData* found = ad ? ad : m->GetAdData(adSize, offset);
    return found && found->hasAnimatedImage;
}

// ---- Images and the file cache ----

int IAS_Manager::AddTexture(std::unique_ptr<Engine::Texture2D> texture) {
    IASTextureData entry;
    entry.staticTexture = std::move(texture);
    // Entries are only appended, because the index is the ad's texture id and removing one would
    // shift those behind it. The texture itself stays in place when the vector grows, so a raw
    // pointer to it survives.
    advertTextures.push_back(std::move(entry));
    adTextureInsertId = static_cast<int>(advertTextures.size()) - 1;
    return adTextureInsertId;
}

// Loads the pictures a shape needs now, the main ad and its extra ones, one after another. Each is
// taken from the cache file if that is marked as present, otherwise from the network, and each
// finished one is announced so that waiting handlers can fill themselves.
Engine::Routine IAS_Manager::DownloadAdTexture(IASAdSize adSize) {
    co_await Engine::NextFrame();
    const AdSlotData* shapeData = GetAdSlotData(adSize);
    int adCount = shapeData ? static_cast<int>(shapeData->advert.size()) : 0;
    int maxOffset = GetMaxAdOffset(adSize);
    Verbose(ShapeName(adSize) + " slot will load " + std::to_string(maxOffset) + " extra ads - found " +
            std::to_string(adCount) + " total ads");
    const std::string folder = DataFolder();
    // Two extra ads out of five give the offsets 0, 1 and 2; with only two ads in the list they
    // are 0 and 1.
    const int offsets = std::min(maxOffset + 1, adCount);
    for (int offset = 0; offset < offsets; ++offset) {
        char16_t letter = GetSlotChar(adSize, offset);
        const std::string name = ShapeNumber(adSize) + Letter(letter);
        Verbose("Request to load " + name);
        AdData* ad = letter ? GetAdDataByChar(adSize, letter) : nullptr;
        if (!ad) {
            Log::Error("Failed to get ad data for char " + Letter(letter));
            co_await Engine::NextFrame();
            continue;
        }
        // A picture that is loaded and no older than the server's time is left alone, as are the
        // game's own ad and inactive ones. The event below is still raised, so a handler that
        // missed it can catch up.
        bool needsNothing =
            (ad->isTextureReady && ad->lastUpdated >= ad->newUpdateTime) || ad->isSelf || !ad->isActive;
        if (!needsNothing) {
            ad->lastUpdated = ad->newUpdateTime;
            ad->isDownloading = true;
            const std::filesystem::path file = std::filesystem::path(folder) / ("IAS_" + ad->fileName);
            // Checked once for the path and used by both branches, so neither the write nor the
            // read touches a file outside the data folder.
            const bool inside = Files::IsInsideFolder(folder, file);
            int textureId = -1;
            bool failed = false;
            // Runs twice at most for a bad cache file: the first pass fails to load it and clears
            // isTextureFileCached, the second downloads. The loop ends with a texture id, a failed
            // request or an ad that has gone.
            while (textureId < 0 && !failed) {
                // The record can be replaced during a wait, which would leave the old pointer
                // dangling. The letter stays valid, and null means the new record has no such ad.
                ad = GetAdDataByChar(adSize, letter);
                if (!ad) break;
                const std::string packageName = ad->packageName;
                if (!ad->isTextureFileCached) {
                    Verbose("Starting ad download of " + packageName + " " + name + " (NOT CACHED)");
                    auto request = Engine::WebRequest::Get(ConvertToSecureProtocol(ad->imgUrl),
                                                           Engine::WebRequest::Kind::Texture);
                    request->SetMaxBytes(MaxImageBytes);
                    co_await request->Send();
                    if (request->result() != Engine::WebResult::Success) {
                        Log::Error("IAS image download error - " + request->error());
                        if ((ad = GetAdDataByChar(adSize, letter))) ad->isDownloading = false;
                        // A failed request is not repeated in this run of the routine; the
                        // remaining offsets are still tried.
                        failed = true;
                        break;
                    }
                    std::unique_ptr<Engine::Texture2D> texture = request->TakeTexture();
                    // The texture is handed to advertTextures on the next line, so this pointer
                    // gives access to it without owning it.
                    Engine::Texture2D* raw = texture.get();
                    int id = AddTexture(std::move(texture));
                    co_await Engine::NextFrame();
                    ad = GetAdDataByChar(adSize, letter);
                    if (!ad) break;
                    bool powerOfTwo = IsPowerOfTwoSized(*raw);
                    bool animated = ad->hasAnimatedImage && enableAnimatedAdSupport;
                    // Frames on disk belong to the former picture. If they stayed,
                    // BuildAnimationFrames would take them for the new one's.
                    if (ad->hasAnimatedImage) DeleteAnimationFrames(WithoutExtension("IAS_" + ad->fileName));
                    Engine::FileResult written;
                    // Animated pictures are stored whatever their size, because
                    // BuildAnimationFrames reads its source from the disk. The bytes are those of
                    // the download, so compressing the texture afterwards does not affect the
                    // file.
                    if ((powerOfTwo || animated) && inside) written = Files::WriteAtomic(file, request->bytes());
                    else if (!inside) written = {Engine::FileError::AccessDenied, "the file lies outside the data folder"};
                    if (powerOfTwo && compressLoadedTextures) raw->Compress(true);
                    if (!written.Ok()) {
                        Log::Error("IAS failed to create cache file - " + written.message);
                        ad->isTextureFileCached = false;
                    } else {
                        ad->isTextureFileCached = true;
                    }
                    textureId = id;
                } else {
                    Verbose("Starting ad download of " + packageName + " " + name + " (CACHED)");
                    bool loaded = false;
                    // A missing file is no error here; loaded stays false, as it does for an
                    // unreadable or corrupt one, and the next pass downloads.
                    if (inside && Files::Exists(file)) {
                        Verbose("Found cached ad image for " + name);
                        co_await Engine::NextFrame();
                        Engine::FileReadResult read = Files::ReadAll(file);
                        auto texture = std::make_unique<Engine::Texture2D>(2, 2);
                        if (!read.Ok()) {
                            if (read.error == Engine::FileError::AccessDenied)
                                Log::Error("IAS Failed to load cached ad (UnauthorizedAccessException) " + name + " - " +
                                           read.message + " - Ad will be re-downloaded");
                            else
                                Log::Error("IAS Failed to load cached ad " + name + " - " + read.message +
                                           " - Ad will be re-downloaded");
                        } else if (!texture->LoadImage(read.bytes)) {
                            Log::Error("IAS Failed to load cached ad " + name +
                                       " from cache (Corrupted?) - Ad will be re-downloaded");
                        } else {
                            if (IsPowerOfTwoSized(*texture) && compressLoadedTextures) texture->Compress(true);
                            textureId = AddTexture(std::move(texture));
                            Verbose("Ad texture added for " + name);
                            loaded = true;
                        }
                    }
                    ad = GetAdDataByChar(adSize, letter);
                    if (!ad) break;
                    // Sends the next pass of the loop to the download branch; without it the same
                    // file would be tried again without end.
                    if (!loaded) ad->isTextureFileCached = false;
                }
            }
            // Skips the event as well, since there is no picture to show for this offset.
            if (failed || !ad) continue;
            // The id is set together with the ready flag and before the event, because SetupAdvert
            // reads both as soon as it is called.
            ad->adTextureId = textureId;
            ad->isTextureReady = true;
            ad->isDownloading = false;
        }
        Verbose("Finished loading ad for " + ad->packageName);
        OnIASImageDownloaded().Raise(adSize);
        co_await Engine::NextFrame();
    }
    SaveIASData(false);
}

// Deletes each cached file that no ad in the current record claims. A still picture must match in
// full, so a change from .png to .jpg removes the old file. A frame such as
// "IAS_1a_animated_frame_2.png" is kept when it contains the name of an animated ad without its
// extension.
void IAS_Manager::CleanupOldIASTextures() {
    const std::string folder = DataFolder();
    for (const auto& path : Files::ListWithPrefix(folder, "IAS_")) {
        const std::string name = path.filename().string();
        bool inUse = false;
        for (const auto& shape : advertData.slotInts) {
            for (const auto& ad : shape.advert) {
                // Incomplete list entries leave ads without a file name. Their text would be just
                // "IAS_", which could match every frame file.
                if (ad.fileName.empty()) continue;
                const std::string own = "IAS_" + ad.fileName;
                if (name.find("_frame") != std::string::npos)
                    inUse = ad.hasAnimatedImage && name.find(WithoutExtension(own)) != std::string::npos;
                else
                    inUse = name == own;
                if (inUse) break;
            }
            if (inUse) break;
        }
        if (inUse) continue;
        Verbose("Deleting unused IAS file: " + path.string());
        Files::Delete(path);
    }
}

void IAS_Manager::DeleteAnimationFrames(const std::string& fileStem) {
    // A loader working on the same picture goes on in memory but writes no more frames, so it
    // cannot put back what is deleted here.
    if (!animatedLoaderFile.empty() && animatedLoaderFile == fileStem) animatedLoaderCancelled = true;
    // The "_frame_" in the prefix spares the source picture, whose name starts with the same stem.
    for (const auto& path : Files::ListWithPrefix(DataFolder(), fileStem + "_frame_")) {
        Verbose("Deleting old IAS frame to be rebuilt: " + path.string());
        Files::Delete(path);
    }
}

// ---- Pings and links ----

std::string IAS_Manager::PingLink(const char* kind, int adId) const {
    // The kind brings its own slashes: "/track/" with list 3 and ad 42 gives "/track/3/42". Pings
    // go to the own server even when the list came from the sister one.
    return ownServerBaseUrl + kind + std::to_string(slotListId) + "/" + std::to_string(adId);
}

void IAS_Manager::OnImpression(int adId) {
    // GetAdId returns -1 when there is no ad, and that must not be reported.
    if (!supported || adId < 0) return;
    // Each ad id is pinged once per manager. It is noted before the answer is known, because a
    // failed ping is kept in failedPingURLs and need not be asked for again.
    if (std::find(loggedImpressions.begin(), loggedImpressions.end(), adId) != loggedImpressions.end()) return;
    loggedImpressions.push_back(adId);
    std::string url = PingLink("/track/", adId);
    StartCoroutine(Ping(url, false));
    Verbose("Logging IAS impression to: " + url);
}

void IAS_Manager::OnClick(int adId) {
    if (!supported || adId < 0) return;
    // The analytics event is sent for each click, the ping below only for the first one on an ad.
    LogClickEvent();
    if (std::find(loggedClicks.begin(), loggedClicks.end(), adId) != loggedClicks.end()) return;
    loggedClicks.push_back(adId);
    std::string url = PingLink("/click/", adId);
    StartCoroutine(Ping(url, false));
    Verbose("Logging IAS click to: " + url);
}

void IAS_Manager::LogClickEvent() {
    FirebaseAnalyticsManager::LogEvent(ZumbrelEventCategory::ZumbrelScripts::IAS_CLICK());
}

void IAS_Manager::PingURL(const std::string& url) { StartCoroutine(Ping(url, false)); }

void IAS_Manager::RetryFailedPings() {
    // Works on a copy, since a ping can erase entries from the map. A link that failed three times
    // is sent three times, and each success takes one off its count.
    auto pending = failedPingURLs;
    for (const auto& [url, count] : pending)
        for (int i = 0; i < count; ++i) StartCoroutine(Ping(url, true));
}

// The link is taken by value because the routine outlives the call that started it.
Engine::Routine IAS_Manager::Ping(std::string url, bool retry) {
    PingCount counted(this);
    auto request = Engine::WebRequest::Get(url, Engine::WebRequest::Kind::Plain);
    co_await request->Send();
    // Released as soon as the request ends, so that a link waiting in OpenAfterPings is not held
    // up any longer.
    counted.Release();
    // Only status 200 counts; another answer is treated like a failed request.
    bool ok = request->result() == Engine::WebResult::Success && request->responseCode() == 200;
    if (!retry) {
        if (ok) {
            Verbose("Successfully pinged: " + url);
        } else {
            Verbose("Ping failed, it will retry soon: " + url);
            // A link not yet in the map starts at zero, so its first failure gives one.
            ++failedPingURLs[url];
        }
        co_return;
    }
    if (!ok) {
        VerboseError("Invalid response retrying URL ping - " + url + " response code: " +
                     std::to_string(request->responseCode()));
        // A failed retry leaves the count alone, since the earlier failure is still recorded
        // there.
        co_return;
    }
    Verbose("Successful response retrying URL ping - " + url);
    // Looked up after the wait because another retry may have removed the entry meanwhile. It goes
    // when the last counted failure has been made good.
    auto it = failedPingURLs.find(url);
    if (it != failedPingURLs.end() && --it->second <= 0) failedPingURLs.erase(it);
}

void IAS_Manager::OpenURL(const std::string& url) { StartCoroutine(OpenAfterPings(url)); }

Engine::Routine IAS_Manager::OpenAfterPings(std::string url) {
    // Gives pings requested in the same frame the chance to start and be counted before the count
    // is read.
    co_await Engine::NextFrame();
    float waited = 0;
    // Waits two seconds at most, in unscaled time; after that the link opens even if a ping is
    // still running.
    while (activePings > 0 && waited < 2.0f) {
        waited += Engine::Time::unscaledDeltaTime();
        co_await Engine::NextFrame();
    }
    OpenLink(url);
}

void IAS_Manager::OpenLink(const std::string& url) {
    Log::Info("IAS opening " + url);
    Engine::UrlOpener::OpenURL(url);
}

// ---- Animated images ----

void IAS_Manager::LoadAnimatedTextures(int adTextureId, IASAdSize adSize, int offset) {
    const IASTextureData* entry = TextureData(adTextureId);
    // Frames that are already built are announced inside this call, so a caller must have stored
    // the id beforehand.
    if (entry && entry->animationFrames > 0) {
        OnAnimatedTexturesReady().Raise(adTextureId);
        return;
    }
    if (IsAnimatedTextureAlreadyInLoadQueue(adTextureId)) return;
    // The file name is fixed now, because the rotation may have moved to another ad by the time
    // this entry's turn comes.
    animatedTextureLoadQueue.push_back({adTextureId, GetAdFilename(adSize, offset)});
    // With other entries waiting, the running load starts this one later. An entry stays at the
    // front while it loads, so the check above also finds the one in progress.
    if (animatedTextureLoadQueue.size() == 1) StartNextAnimatedLoad();
}

bool IAS_Manager::IsAnimatedTextureAlreadyInLoadQueue(int adTextureId) const {
    return std::any_of(animatedTextureLoadQueue.begin(), animatedTextureLoadQueue.end(),
                       [&](const AnimatedTextureQueueData& q) { return q.adTextureId == adTextureId; });
}

void IAS_Manager::StartNextAnimatedLoad() {
    if (animatedTextureLoadQueue.empty()) {
        activeAnimatedTextureLoadRoutine = {};
        return;
    }
    const auto& next = animatedTextureLoadQueue.front();
    activeAnimatedTextureLoadRoutine =
        StartCoroutine(AsyncLoadAnimatedTextures(next.adTextureId, DataFolder() + "/", next.fileName));
}

Engine::Routine IAS_Manager::AsyncLoadAnimatedTextures(int adTextureId, std::string folder, std::string fileName) {
    co_await StartCoroutine(BuildAnimationFrames(adTextureId, folder, fileName));
    // The front entry is removed however the build ended, so one unreadable file does not hold up
    // the rest of the queue.
    if (!animatedTextureLoadQueue.empty()) animatedTextureLoadQueue.erase(animatedTextureLoadQueue.begin());
    StartNextAnimatedLoad();
}

// Produces the frames of one animated picture. If a file for each frame is on disk they are loaded
// from there; otherwise the source is split up, composed frame by frame, stored and loaded. The
// work is spread over many frames with waits in between. The early returns for an unreadable
// source raise no event, so the still picture stays.
Engine::Routine IAS_Manager::BuildAnimationFrames(int adTextureId, std::string folder, std::string fileName) {
    const std::filesystem::path source = folder + fileName;
    if (fileName.empty() || !Files::IsInsideFolder(folder, source) || !Files::Exists(source)) {
        Log::Error("Animated IAS texture " + fileName + " doesn't exist on disk!");
        co_return;
    }
    Engine::FileReadResult read = Files::ReadAll(source);
    if (!read.Ok()) {
        Log::Error("Failed to read cached IAS texture " + fileName + " - " + read.message);
        co_return;
    }
    if (read.bytes.empty()) {
        Log::Error("Failed to read animated IAS texture " + fileName + " from disk!");
        co_return;
    }
    co_await Engine::NextFrame();
    const std::vector<float> times = IASApngRebuild::GetBasicPNGInfo(read.bytes);
    const std::string stem = WithoutExtension(fileName);
    auto frameFile = [&](size_t n) { return stem + "_frame_" + std::to_string(n) + ".png"; };
    bool allCached = !times.empty();
    // One missing file is enough for a full rebuild. File numbers start at 1, so file n belongs to
    // times[n - 1].
    for (size_t n = 1; allCached && n <= times.size(); ++n) allCached = Files::Exists(folder + frameFile(n));

    std::vector<IASTextureData::IASAnimatedFrameData> frames;
    auto finish = [&]() {
        // The entry is looked up by id at the end, because advertTextures may have grown during
        // the waits and moved its elements.
        if (IASTextureData* entry = const_cast<IASTextureData*>(TextureData(adTextureId))) {
            entry->animatedTextureFrames = std::move(frames);
            // A count of zero lets a later request build again, while any other makes
            // LoadAnimatedTextures answer at once.
            entry->animationFrames = static_cast<int>(entry->animatedTextureFrames.size());
        }
        // Raised even when there are no frames; OnIASAnimationReady checks for that and leaves the
        // still picture in place.
        OnAnimatedTexturesReady().Raise(adTextureId);
    };

    if (allCached) {
        for (size_t n = 1; n <= times.size(); ++n) {
            Engine::FileReadResult frameBytes = Files::ReadAll(folder + frameFile(n));
            co_await Engine::NextFrame();
            auto texture = std::make_unique<Engine::Texture2D>(2, 2);
            if (!frameBytes.Ok() || !texture->LoadImage(frameBytes.bytes)) {
                Log::Error("Failed to load animation frame from cache into a Texture2D!");
            } else if (compressLoadedTextures) {
                if (IsPowerOfTwoSized(*texture)) texture->Compress(true);
                else Verbose("Cached animation frame " + frameFile(n) + " cannot be compressed as it's not POT size!");
            }
            frames.push_back({std::move(texture), times[n - 1]});
        }
        finish();
        co_return;
    }

    // Removes an incomplete set. This comes before animatedLoaderFile is set, so the call does not
    // cancel the build that is about to begin.
    DeleteAnimationFrames(stem);
    animatedLoaderFile = stem;
    animatedLoaderCancelled = false;
    IASApngRebuild::Chunks chunks = IASApngRebuild::ProcessPNGChunks(read.bytes);
    co_await Engine::NextFrame();
    if (!chunks.Ok()) {
        Log::Error(chunks.error);
    } else {
        IASApngRebuild::Composer composer(chunks.imageMetaData);
        const auto& meta = chunks.imageMetaData;
        bool broken = false;
        for (size_t i = 0; i < chunks.frameData.size() && !broken; ++i) {
            // The canvas carries over from one frame to the next, so after one that cannot be
            // applied the later ones would be wrong too.
            if (!composer.ApplyFilteringAndBlending(chunks.frameData[i])) {
                broken = true;
                break;
            }
            co_await Engine::NextFrame();
            // Each stored frame is the whole canvas in the picture's full size, so it can be shown
            // later without the ones before it.
            std::string png = IASApngRebuild::BuildFramePng(meta.width, meta.height, composer.Canvas());
            co_await Engine::NextFrame();
            const std::string name = frameFile(i + 1);
            // After a cancellation the frames are still built for display, but the disk is left to
            // the newer picture of the same name.
            if (!animatedLoaderCancelled) {
                Engine::FileResult written = Files::WriteAtomic(folder + name, png);
                if (!written.Ok()) Log::Error("IAS failed to create cached frame texture - " + written.message);
            }
            co_await Engine::NextFrame();
            auto texture = std::make_unique<Engine::Texture2D>(2, 2);
            if (!texture->LoadImage(png)) {
                Log::Error("Failed to load generated animation frame " + name + " into a Texture2D!");
                // The frame is left out along with its time, so the animation plays on without it.
                continue;
            }
            if (compressLoadedTextures) {
                if (IsPowerOfTwoSized(*texture)) texture->Compress(true);
                else Log::Error("Cached animation frame " + name + " is incorrectly sized for compression!");
            }
            frames.push_back({std::move(texture), chunks.frameData[i].frameTime});
        }
        if (broken) {
            // The still image stays; frames half written would only be rebuilt again.
            Log::Error("Invalid PNG! A frame's image data could not be reconstructed.");
            frames.clear();
            // Cleared first, so that deleting the frames does not mark this finished load as
            // cancelled.
            animatedLoaderFile.clear();
            DeleteAnimationFrames(stem);
        }
    }
    // From here on a later delete for the same picture has no running loader to stop.
    animatedLoaderFile.clear();
    finish();
}

// The numbers are also the digits in slot ids: "1a" belongs to Square and "2a" to Tall.
AERO_ENUM(IASAdSize, {{"Square", 1}, {"Tall", 2}});
AERO_ENUM(IAS_Manager::Platform, {{"Standard", 0}, {"TV", 1}});
// Makes these fields and the two operations known to the engine by name. When settings is set,
// Awake overwrites the values of the other fields with those it holds.
AERO_TYPE(IAS_Manager, "IAS_Manager", Engine::Component) {
    t.Field("platform", &IAS_Manager::platform);
    t.Field("advancedLogging", &IAS_Manager::advancedLogging);
    t.Field("enableAnimatedAdSupport", &IAS_Manager::enableAnimatedAdSupport);
    t.Field("compressLoadedTextures", &IAS_Manager::compressLoadedTextures);
    t.Field("squareBackscreenAds", &IAS_Manager::squareBackscreenAds);
    t.Field("tallBackscreenAds", &IAS_Manager::tallBackscreenAds);
    t.Field("blacklistedSlots", &IAS_Manager::blacklistedSlots);
    t.Field("ownServerBaseUrl", &IAS_Manager::ownServerBaseUrl);
    t.Field("sisterServerBaseUrl", &IAS_Manager::sisterServerBaseUrl);
    t.Field("settings", &IAS_Manager::settings);
    t.Operation("OpenURL", &IAS_Manager::OpenURL);
    t.Operation("PingURL", &IAS_Manager::PingURL);
}

std::string IAS_Manager::Base64Encode(const std::string& bytes) { return Engine::Base64::Encode(bytes); }
// On failure the result is none, and DecodeIASData writes the error text to the log.
std::optional<std::string> IAS_Manager::Base64Decode(const std::string& text, std::string& error) {
    return Engine::Base64::Decode(text, error);
}
