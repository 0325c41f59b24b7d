/*
 * Chooses the pointer after a hover: custom for hand places, default elsewhere, unless the
 * hourglass is showing.
 */
#include "app/MousePointer.h"

namespace folioset::app {

MousePointerValue hoverPointer(MousePointerValue current, HoverRole role) {
    if (current == vbHourglass) {
        return current;
    }
    return role == HoverRole::Hand ? vbCustom : vbDefault;
}

} // namespace folioset::app
