/*
 * Converts lengths between twips, at 1440 to the inch, and screen pixels at a given dots per inch.
 */
#include "app/Twips.h"

#include <cmath>

namespace folioset::app {

int twipsToPixels(double twips, double dotsPerInch) {
    // lround rounds halves away from zero: 7.5 twips at 96 dpi is 0.5 pixel, which gives 1.
    return static_cast<int>(std::lround(twips * dotsPerInch / kTwipsPerInch));
}

double pixelsToTwips(double pixels, double dotsPerInch) {
    // The result is not rounded, so a pixel count can give fractional twips.
    return pixels * kTwipsPerInch / dotsPerInch;
}

} // namespace folioset::app
