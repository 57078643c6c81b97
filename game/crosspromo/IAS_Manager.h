#pragma once
// The cross-promotion manager: the maker's other games, listed by its promotion server, merged with what
// was cached last run, rotated through the slots on screen, with their images, animations and the reports
// of what was shown and tapped.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture2D.h"
#include "game/crosspromo/IASAdSize.h"
#include "game/crosspromo/IAS_Settings.h"
#include "game/services/StoreKind.h"

class IAS_Manager : public Engine::Component {
public:
    enum class Platform { Standard = 0, TV = 1 };

    // One entry of the downloaded list.
    struct JsonSlotData {
        std::string slotid;
        int adid = 0;
        int64_t updatetime = 0;
        bool active = false;
        std::string adurl;
        std::string imgurl;
        std::string animated_imgurl;
    };
    struct JsonFileData {
        std::vector<JsonSlotData> slots;
    };

    struct AdData {
        int adUniqueId = 0;
        char16_t slotChar = 0;
        std::string fileName;  // without the "IAS_" prefix
        bool hasAnimatedImage = false;
        bool isTextureFileCached = false;
        bool isTextureReady = false;
        bool isInstalled = false;
        bool isSelf = false;
        bool isActive = false;
        bool isDownloading = false;
        int64_t lastUpdated = 0;
        int64_t newUpdateTime = 0;
        std::string imgUrl;
        std::string adUrl;
        std::string packageName;
        int adTextureId = -1;
        bool operator==(const AdData&) const = default;
    };
    struct AdSlotData {
        int slotInt = 0;
        std::vector<AdData> advert;
        int lastSlotId = 0;
        int lastBackscreenId = 0;
        bool operator==(const AdSlotData&) const = default;
    };
    // One record per shape, Square first.
    struct AdJsonFileData {
        std::vector<AdSlotData> slotInts;
        bool operator==(const AdJsonFileData&) const = default;
    };

    struct IASTextureData {
        struct IASAnimatedFrameData {
            std::unique_ptr<Engine::Texture2D> texture;
            float timeUntilFrameChange = 0;
        };
        std::unique_ptr<Engine::Texture2D> staticTexture;
        std::vector<IASAnimatedFrameData> animatedTextureFrames;
        int animationFrames = 0;
    };

    struct AnimatedTextureQueueData {
        int adTextureId = -1;
        std::string fileName;  // "IAS_" + the ad's file name
    };

    // Header data of an animated image being rebuilt.
    struct ImageMetaData {
        uint32_t width = 0;
        uint32_t height = 0;
        uint8_t bitDepth = 0;
        uint8_t colorType = 0;
        uint8_t compressionMethod = 0;
        uint8_t filterMethod = 0;
        uint8_t interlaceMethod = 0;
        std::vector<int> chromaKeyValues;
        std::string colorPaletteBytes;
        std::string transparencyInfoBytes;
    };
    // One frame of it: its region, time and ops, and its inflated scanlines.
    struct FrameData {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t x = 0;
        uint32_t y = 0;
        float frameTime = 0;
        uint8_t clearFlag = 0;
        uint8_t blendOperation = 0;
        std::string zlibHeaderData;
        std::string decompressedImageData;
    };

    // Authored settings.
    Platform platform = Platform::Standard;
    bool advancedLogging = false;
    bool enableAnimatedAdSupport = true;
    bool compressLoadedTextures = true;
    int squareBackscreenAds = 3;
    int tallBackscreenAds = 0;
    std::vector<IASAdSize> blacklistedSlots;
    // The promotion servers' base links (configuration).
    std::string ownServerBaseUrl;
    std::string sisterServerBaseUrl;
    // When set, its values replace the fields above at creation.
    Engine::Ref<IAS_Settings> settings;

    static constexpr int internalScriptVersion = 34;
    static constexpr int slotIdDecimalOffset = 97;
    static constexpr const char* OwnBrandPrefix = "com.zumbrel.";
    static constexpr const char* SisterBrandPrefix = "zaz.ozuzevezirada.";

    static IAS_Manager* instance();

    static Engine::Event<>& OnIASDataReady();
    static Engine::Event<IASAdSize>& OnIASImageDownloaded();
    static Engine::Event<IASAdSize>& OnForceChangeWanted();
    static Engine::Event<>& OnIASForceReset();
    static Engine::Event<int>& OnAnimatedTexturesReady();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    const std::string& bundleId() const { return bundle; }
    const std::string& appVersion() const { return version; }
    const std::string& activeJsonURL() const { return jsonUrl; }
    int activeSlotId() const { return slotListId; }
    bool storeSupportsIAS() const { return supported; }

    // Which list a store and brand use, and whether it is on the own brand's server; none when the store
    // has no promotion.
    struct ListChoice {
        bool ownServer = true;
        int list = 0;
    };
    static std::optional<ListChoice> ListFor(StoreKind store, bool ownBrand, Platform platform);

    // Data and cache.
    void StoreInitializeFinished();
    void StoreInitializeFinished(StoreKind store);
    void ReDownloadIASData();
    void ForceStopIASActions();
    void UpdateInstalledPackages();
    bool IsPackageInstalled(const std::string& packageName) const;
    bool LoadIASData();
    void SaveIASData(bool forceSave);
    static std::string EncodeIASData(const AdJsonFileData& data);
    // None, with the log line, when the text is no cache of this build.
    static std::optional<AdJsonFileData> DecodeIASData(const std::string& text);
    static AdJsonFileData DeepCopyAsJsonFileData(const AdJsonFileData& data);
    static std::string ConvertToSecureProtocol(std::string url);

    // Rotation and queries.
    static void RefreshBanners(IASAdSize adSize, bool forceChangeActive);
    void RefreshActiveAdSlots();
    void IncSlotChar(IASAdSize adSize);
    char16_t GetSlotChar(IASAdSize adSize, int offset) const;
    void RandomizeAdSlots();
    int GetMaxAdOffset(IASAdSize adSize) const;
    AdSlotData* GetAdSlotData(IASAdSize adSize);
    const AdSlotData* GetAdSlotData(IASAdSize adSize) const;
    AdData* GetAdDataByChar(IASAdSize adSize, char16_t slotChar);
    const AdData* GetAdDataByChar(IASAdSize adSize, char16_t slotChar) const;
    int GetAdIndex(IASAdSize adSize, char16_t slotChar) const;
    bool DoesSlotCharExist(IASAdSize adSize, char16_t slotChar) const;
    const AdData* GetAdData(IASAdSize adSize, int offset) const;

    static bool IsAdReady(IASAdSize adSize, int offset);
    static const Engine::Texture2D* GetAdTexture(IASAdSize adSize, int offset, const AdData* ad = nullptr);
    static const std::vector<IASTextureData::IASAnimatedFrameData>* GetAdTextureFrames(IASAdSize adSize, int offset,
                                                                                       const AdData* ad = nullptr);
    static int GetAdId(IASAdSize adSize, int offset, const AdData* ad = nullptr);
    static int GetAdTextureId(IASAdSize adSize, int offset, const AdData* ad = nullptr);
    static std::string GetAdURL(IASAdSize adSize, int offset, const AdData* ad = nullptr);
    static std::string GetAdPackageName(IASAdSize adSize, int offset, const AdData* ad = nullptr);
    static std::string GetAdFilename(IASAdSize adSize, int offset, const AdData* ad = nullptr);
    static bool IsAnimatedAdTexture(IASAdSize adSize, int offset, const AdData* ad = nullptr);

    // Images.
    void CleanupOldIASTextures();
    void DeleteAnimationFrames(const std::string& fileStem);
    // The texture entry with that id; none out of range.
    const IASTextureData* TextureData(int adTextureId) const;

    // Pings and links.
    void OnImpression(int adId);
    void OnClick(int adId);
    void PingURL(const std::string& url);
    void OpenURL(const std::string& url);
    void RetryFailedPings();

    // Animated images.
    void LoadAnimatedTextures(int adTextureId, IASAdSize adSize, int offset);
    bool IsAnimatedTextureAlreadyInLoadQueue(int adTextureId) const;

    // State, read by tests and the slots.
    AdJsonFileData advertData;
    std::vector<std::string> installedApps;
    std::vector<IASTextureData> advertTextures;
    int adTextureInsertId = -1;
    int framesUntilIASSave = -1;
    bool hasQuitForceSaveBeenCalled = false;
    bool hasStartedIASDataDownloadThisSession = false;
    std::vector<int> loggedImpressions;
    std::vector<int> loggedClicks;
    std::map<std::string, int> failedPingURLs;
    int activePings = 0;
    std::vector<AnimatedTextureQueueData> animatedTextureLoadQueue;
    Engine::Coroutine activeAnimatedTextureLoadRoutine;

private:
    void OnStoreAnnounced();
    Engine::Routine WaitThenStoreInitializeFinished();
    Engine::Routine BuildAnimationFrames(int adTextureId, std::string folder, std::string fileName);
    // The bridge's comma-ended list of installed packages with that prefix; none when it is not attached.
    std::optional<std::string> PackageListFor(const std::string& prefix) const;
    std::string PingLink(const char* kind, int adId) const;
    void LogClickEvent();
    void OpenLink(const std::string& url);
    static std::string Base64Encode(const std::string& bytes);
    static std::optional<std::string> Base64Decode(const std::string& text, std::string& error);
    Engine::Routine DownloadIASData(bool cachedDataLoaded);
    Engine::Routine DownloadAdTexture(IASAdSize adSize);
    Engine::Routine Ping(std::string url, bool retry);
    Engine::Routine OpenAfterPings(std::string url);
    Engine::Routine AsyncLoadAnimatedTextures(int adTextureId, std::string folder, std::string fileName);
    void StartNextAnimatedLoad();
    void Verbose(const std::string& text) const;
    void VerboseError(const std::string& text) const;
    std::string DataFolder() const;
    bool IsOwnBrand() const;
    int AddTexture(std::unique_ptr<Engine::Texture2D> texture);

    std::string bundle;
    std::string version;
    std::string jsonUrl;
    int slotListId = 0;
    StoreKind activeStore = StoreKind::NotSpecified;
    bool supported = false;
    bool subscribedToStore = false;
    // The file the running animated loader writes frames for; cleared when its frames are deleted under it.
    std::string animatedLoaderFile;
    bool animatedLoaderCancelled = false;
};
