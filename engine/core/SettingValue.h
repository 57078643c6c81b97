#pragma once
// One stored setting: a text, an integer or a float, remembering which.
#include <string>
#include <variant>

namespace Engine {

struct SettingValue {
    std::variant<std::string, int, float> data;

    SettingValue() = default;
    SettingValue(std::string text) : data(std::move(text)) {}
    SettingValue(int number) : data(number) {}
    SettingValue(float number) : data(number) {}

    bool IsString() const { return std::holds_alternative<std::string>(data); }
    bool IsInt() const { return std::holds_alternative<int>(data); }
    bool IsFloat() const { return std::holds_alternative<float>(data); }
    bool operator==(const SettingValue&) const = default;
};

}  // namespace Engine
