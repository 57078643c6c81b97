#pragma once
// Where the load of one asset bundle stands.
#include <string>

enum class BundleState {
    INACTIVE = 0,
    PENDING = 1,
    SUCCESS = 2,
    FAILED_NO_CONNECTION = 3,
    FAILED_MOBILE_CONNECTION = 4,
    FAILED_STORAGE_ERROR = 5,
    FAILED_INVALID_REQUEST = 6,
    FAILED_DOWNLOAD_ERROR = 7,
    FAILED_UNKNOWN_ERROR = 8,
};

// The member's name as written in log lines ("FAILED_STORAGE_ERROR").
std::string BundleStateName(BundleState state);
