/*
 * Turns delays and thread names from JSON into values and back into readable text. Both parsers
 * return nothing and set the error on bad input, and leave the error untouched on success.
 */
#include "sdk/Timing.h"

#include <cmath>
#include <sstream>

#include "engine/core/Json.h"

namespace Sdk {

// Input that matches no form, such as an unknown word, falls through to the one error at the end.
std::optional<Timing> Timing::FromJson(const Engine::JsonValue& value, std::string& error) {
    if (value.is_string()) {
        std::string name = value.get<std::string>();
        if (name == "at_once") return AtOnce();
        if (name == "manual") return Manual();
        if (name == "never") return Never();
    } else if (value.is_object()) {
        // Frames must be a whole number from 0 up and win when both members are usable. {"frames":
        // 2.5} fails here, then fails for want of seconds.
        if (const auto* f = Engine::Json::Find(value, "frames"); f && f->is_number_integer() && f->get<int>() >= 0)
            return AfterFrames(f->get<int>());
        if (const auto* s = Engine::Json::Find(value, "seconds");
            s && s->is_number() && std::isfinite(s->get<double>()) && s->get<double>() >= 0)
            return AfterSeconds(s->get<double>());
    }
    error = "a delay must be \"at_once\", \"manual\", \"never\", {\"frames\": N} or {\"seconds\": S}";
    return std::nullopt;
}

// Meant for reading: FromJson does not accept these texts, for example "at once" against
// "at_once".
std::string Timing::ToString() const {
    switch (kind) {
        case Kind::AtOnce: return "at once";
        case Kind::Frames: return "after " + std::to_string(frames) + " frames";
        case Kind::RealSeconds: {
            std::ostringstream out;
            out << "after " << seconds << " s";
            return out.str();
        }
        case Kind::Manual: return "when completed by hand";
        case Kind::Never: return "never";
    }
    return "at once";
}

std::optional<Delivery> DeliveryFromJson(const Engine::JsonValue& value, std::string& error) {
    if (value.is_string()) {
        if (value.get<std::string>() == "worker") return Delivery::Worker;
        if (value.get<std::string>() == "game") return Delivery::GameThread;
    }
    error = "a thread must be \"worker\" or \"game\"";
    return std::nullopt;
}

// Gives the same words that DeliveryFromJson accepts.
const char* DeliveryName(Delivery delivery) { return delivery == Delivery::Worker ? "worker" : "game"; }

}  // namespace Sdk
