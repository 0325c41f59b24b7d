#pragma once

namespace folioset {

// The two mouse pointer values a run sets on the window: the default one, and the hourglass
// while documents are being worked on. Word's and Visual Basic's numbering, kept so that the
// window's own pointer property takes them unchanged.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

} // namespace folioset
