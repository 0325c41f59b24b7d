#include "headerfooter/HeaderFooterOptions.h"

namespace folioset::headerfooter {

HeaderFooterSide deriveSide(const SideControls& controls) {
    HeaderFooterSide side;
    if (controls.appendSelected) {
        side.action = HeaderFooterAction::Append;
        side.text = controls.text;
    } else if (controls.replaceSelected) {
        side.action = HeaderFooterAction::Replace;
        side.text = controls.text;
    } else if (controls.useFromFileSelected) {
        side.action = HeaderFooterAction::UseFromFile;
        side.sourcePath = controls.sourcePath;
    }
    return side;
}

} // namespace folioset::headerfooter
