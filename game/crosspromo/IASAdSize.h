#pragma once
// The shape of a cross-promotion slot; the number is the digit part of a list entry's slot id.
enum class IASAdSize { Square = 1, Tall = 2 };

// Square, then Tall.
inline constexpr IASAdSize IASAdSizes[] = {IASAdSize::Square, IASAdSize::Tall};
