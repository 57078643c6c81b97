/*
 * Turns a store kind into its member name with a switch.
 */
#include "game/services/StoreKind.h"

std::string StoreKindName(StoreKind kind) {
    switch (kind) {
        case StoreKind::NotSpecified: return "NotSpecified";
        case StoreKind::GooglePlay: return "GooglePlay";
        case StoreKind::AmazonAppStore: return "AmazonAppStore";
        case StoreKind::MacAppStore: return "MacAppStore";
        case StoreKind::AppleAppStore: return "AppleAppStore";
        case StoreKind::WinRT: return "WinRT";
    }
    // Reached by a number that has no member: a cast of 3 gives "3".
    return std::to_string(static_cast<int>(kind));
}
