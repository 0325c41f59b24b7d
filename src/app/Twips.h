#pragma once

namespace folioset::app {

inline constexpr double kTwipsPerInch = 1440.0;

// The nearest whole pixel for a length in twips on a screen of `dotsPerInch` logical dots.
int twipsToPixels(double twips, double dotsPerInch);

double pixelsToTwips(double pixels, double dotsPerInch);

} // namespace folioset::app
