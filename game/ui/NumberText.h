#pragma once
// Numbers as the screens show them: whole, with the device locale's digit-group separators.
#include <string>

namespace Game::UI {

class NumberText {
public:
    static std::string N0(double value);
};

}  // namespace Game::UI
