/*
 * Gives bundle load states their text form, through a switch for log lines and a name table for
 * type registration. The two lists stand apart, so a new state needs an entry in both.
 */
#include "game/foundation/BundleState.h"

#include "engine/core/TypeRegistration.h"

std::string BundleStateName(BundleState state) {
    // Having no default case lets compilers that check enum switches point out a state left off.
    switch (state) {
        case BundleState::INACTIVE: return "INACTIVE";
        case BundleState::PENDING: return "PENDING";
        case BundleState::SUCCESS: return "SUCCESS";
        case BundleState::FAILED_NO_CONNECTION: return "FAILED_NO_CONNECTION";
        case BundleState::FAILED_MOBILE_CONNECTION: return "FAILED_MOBILE_CONNECTION";
        case BundleState::FAILED_STORAGE_ERROR: return "FAILED_STORAGE_ERROR";
        case BundleState::FAILED_INVALID_REQUEST: return "FAILED_INVALID_REQUEST";
        case BundleState::FAILED_DOWNLOAD_ERROR: return "FAILED_DOWNLOAD_ERROR";
        case BundleState::FAILED_UNKNOWN_ERROR: return "FAILED_UNKNOWN_ERROR";
    }
    // Reached for a value outside the enum: 12 cast to BundleState comes back as "12".
    return std::to_string(static_cast<int>(state));
}

// The numbers must equal those in the enum; FAILED_STORAGE_ERROR, for example, is 5 in both.
AERO_ENUM(BundleState, {{"INACTIVE", 0},
                        {"PENDING", 1},
                        {"SUCCESS", 2},
                        {"FAILED_NO_CONNECTION", 3},
                        {"FAILED_MOBILE_CONNECTION", 4},
                        {"FAILED_STORAGE_ERROR", 5},
                        {"FAILED_INVALID_REQUEST", 6},
                        {"FAILED_DOWNLOAD_ERROR", 7},
                        {"FAILED_UNKNOWN_ERROR", 8}});
