#pragma once
// Shared list of texts (mission and delivery dialogue); its change callback is a plain field.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace Foundation {

class StringArraySO : public Engine::Asset {
public:
    const std::vector<std::string>& value() const { return _value; }
    void SetValue(std::vector<std::string> v) {
        _value = std::move(v);
        if (OnValueChanged) OnValueChanged();
    }

    std::function<void()> OnValueChanged;
    std::vector<std::string> _value;
};

}  // namespace Foundation
