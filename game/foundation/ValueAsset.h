#pragma once
// A shared data asset holding one value; every assignment notifies the listeners.
#include "engine/core/Asset.h"
#include "engine/core/Event.h"

namespace Foundation {

template <typename V>
class ValueAsset : public Engine::Asset {
public:
    const V& value() const { return _value; }
    void SetValue(V v) {
        _value = std::move(v);
        OnValueChanged.Raise();
    }

    Engine::Event<> OnValueChanged;
    V _value{};
};

}  // namespace Foundation
