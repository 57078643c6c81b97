#pragma once
// A label that shows `number` at its first frame, in a number format of the device's locale.
#include <string>

#include "engine/core/Component.h"

namespace Foundation {

class LocalNumberLabel : public Engine::Component {
public:
    void Start() override;

    float number;

protected:
    using Format = std::string (*)(double);
    LocalNumberLabel(float defaultNumber, Format format) : number(defaultNumber), format(format) {}

private:
    Format format;
};

}  // namespace Foundation
