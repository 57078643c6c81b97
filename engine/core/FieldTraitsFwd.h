#pragma once
// Names the field readers so that a type can give its own without the readers' (JSON-heavy) header.

namespace Engine {

template <typename T, typename = void> struct FieldTraits;

}  // namespace Engine
