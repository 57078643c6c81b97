#pragma once
// How the Firebase stand-in answers: the dependency check, the installation id, topic requests, and the
// token and push messages it raises once a listener is there.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sdk/NextAnswer.h"
#include "sdk/Timing.h"
#include "sdk/firebase/FirebaseTypes.h"

namespace Sdk::Firebase {

struct TopicAnswer {
    TaskStatus status = TaskStatus::Completed;
    std::string error;  // the exception's text when faulted
    Timing timing = Timing::AtOnce();
    Delivery delivery = Delivery::Worker;
};

struct ScriptedMessage {
    FirebaseMessage message;
    // Counted from when the first message listener subscribes.
    Timing timing = Timing::AtOnce();
    Delivery delivery = Delivery::Worker;
};

struct FirebaseScript {
    DependencyStatus status = 0;
    Timing checkTiming = Timing::AtOnce();
    Delivery checkDelivery = Delivery::Worker;
    // Starting the check throws this message.
    std::optional<std::string> throwOnStart;

    // The installations service: none at all, an id, or a fault message for the id request.
    bool hasInstallations = true;
    std::string installationId = "fDesktopInstall0000000";
    std::optional<std::string> installationFault;

    TopicAnswer topic;
    std::deque<TopicAnswer> topics;

    // Raised once a token listener subscribes; none when unset.
    std::optional<std::string> token = "desktop-messaging-token";
    Timing tokenTiming = Timing::AtOnce();
    Delivery tokenDelivery = Delivery::Worker;
    std::vector<ScriptedMessage> messages;

    TopicAnswer NextTopic() { return NextAnswer(topics, topic); }
};

}  // namespace Sdk::Firebase
