#pragma once
// Numbers as the screens show them, in the device locale's format: whole with digit-group separators
// ("N0") or whole percentages ("P0"). A locale without a known format is shown as en-US, reported once.
#include <string>

namespace Game::UI {

class NumberText {
public:
    static std::string N0(double value);
    static std::string P0(double value);
};

}  // namespace Game::UI
