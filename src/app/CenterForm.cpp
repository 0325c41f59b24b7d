/*
 * Centres a window by setting Left, then Top, to half the spare screen.
 */
#include "app/CenterForm.h"

namespace folioset::app {

void CenterForm(PlaceableForm& form) {
    form.setLeft((form.screenWidth() - form.Width()) / 2.0F);
    form.setTop((form.screenHeight() - form.Height()) / 2.0F);
}

} // namespace folioset::app
