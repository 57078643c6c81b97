#pragma once
// Parses a downloaded promotion list and merges it with the cached data of the last run into a new record;
// the cached record is only read, so a list that fails half-way leaves it as it was.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/crosspromo/IAS_Manager.h"
#include "game/services/StoreKind.h"

class IASListMerge {
public:
    struct Context {
        StoreKind store = StoreKind::GooglePlay;
        bool enableAnimatedAdSupport = true;
        std::string bundleId;
        std::function<bool(const std::string&)> isPackageInstalled;
        // Verbose lines (error true for the verbose errors); called only when set.
        std::function<void(const std::string&, bool error)> verbose;
        // Lines that are always written (entries dropped as unsafe).
        std::function<void(const std::string&)> warn;
    };
    struct Result {
        std::optional<IAS_Manager::AdJsonFileData> data;  // none when the list was refused
        bool firstTime = false;
        std::string crashLine;     // the crash-report line of a refused body
        std::string verboseError;  // its verbose error
    };

    static Result Merge(std::string_view body, const IAS_Manager::AdJsonFileData* previous, const Context& context);
    // One list entry and which of the texts it needs were there (a key of the wrong type reads as missing).
    struct ParsedEntry {
        IAS_Manager::JsonSlotData slot;
        bool hasSlotId = false;
        bool hasAdUrl = false;
        bool hasImgUrl = false;
    };
    // The list's entries; sets the failure lines when the body is no list.
    static std::optional<std::vector<ParsedEntry>> Parse(std::string_view body, Result& failure);
    // On Google Play the text after "id=" up to "&" or "?"; elsewhere the link itself.
    static std::string PackageNameOf(const std::string& adUrl, StoreKind store);
};
