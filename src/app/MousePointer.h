#pragma once

#include "core/Pointer.h"

#include <cstdint>

namespace folioset::app {

// The window-wide pointer setting, `MousePointer`.
using MousePointerValue = std::int16_t;

inline constexpr auto vbDefault = static_cast<MousePointerValue>(kPointerDefault);
inline constexpr MousePointerValue vbArrow = 1;
inline constexpr auto vbHourglass = static_cast<MousePointerValue>(kPointerHourglass);
inline constexpr MousePointerValue vbCustom = 99;

// What a place with a mouse-move handler does to the pointer.
enum class HoverRole {
    // picture buttons: the hand
    Hand,
    // the window background, the frames, the first two options and the document list
    Reset,
};

// The pointer to write after a mouse move over a place of `role`; the hourglass stays.
MousePointerValue hoverPointer(MousePointerValue current, HoverRole role);

} // namespace folioset::app
