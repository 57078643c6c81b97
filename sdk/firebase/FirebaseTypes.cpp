/*
 * Gives log levels and task outcomes the lower-case words used in the call records, with no state.
 */
#include "sdk/firebase/FirebaseTypes.h"

namespace Sdk::Firebase {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Verbose: return "verbose";
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Assert: return "assert";
    }
    // Only a number cast to the enum without a matching enumerator gets here, and it is recorded
    // as an error level.
    return "error";
}

const char* TaskStatusName(TaskStatus status) {
    switch (status) {
        case TaskStatus::Completed: return "completed";
        case TaskStatus::Cancelled: return "cancelled";
        case TaskStatus::Faulted: return "faulted";
    }
    return "completed";
}

}  // namespace Sdk::Firebase
