#pragma once
// What the Firebase stand-in hands back: the app, log levels, task outcomes and push messages.
#include <map>
#include <string>

namespace Sdk::Firebase {

// The dependency check's status: 0 available, 1 disabled, 2 invalid, 3 missing, 4 permission,
// 5 update required, 6 updating, 7 other; the SDK may give other values too.
using DependencyStatus = int;

enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };

enum class TaskStatus { Completed, Cancelled, Faulted };

// The default app; one per run.
struct FirebaseApp {
    std::string name = "[DEFAULT]";
};

struct FirebaseMessage {
    std::string From;
    bool NotificationOpened = false;
    std::map<std::string, std::string> Data;
};

const char* LogLevelName(LogLevel level);
const char* TaskStatusName(TaskStatus status);

}  // namespace Sdk::Firebase
