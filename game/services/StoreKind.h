#pragma once
// The app stores a build can target (values fixed; member names reach analytics), and the Android choice.
#include <string>

enum class StoreKind {
    NotSpecified = 0,
    GooglePlay = 1,
    AmazonAppStore = 2,
    MacAppStore = 4,
    AppleAppStore = 5,
    WinRT = 6
};

enum class AndroidStoreKind { GooglePlay = 0, AmazonAppStore = 1, NotSpecified = 3 };

// "GooglePlay", "AmazonAppStore", ...; values without a member give their number.
std::string StoreKindName(StoreKind kind);
