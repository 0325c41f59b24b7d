#pragma once

namespace folioset::app {

// What centring needs of a window. Every length is in twips; the window's sizes are its outer
// ones, frame and title bar included, and the screen is the primary screen's full size.
class PlaceableForm {
  public:
    virtual ~PlaceableForm() = default;
    virtual float screenWidth() const = 0;
    virtual float screenHeight() const = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual void setLeft(float left) = 0;
    virtual void setTop(float top) = 0;
};

// Left first, then Top: half the difference of screen and window, in single precision and not
// rounded, so a window larger than the screen gets a negative Left or Top.
void CenterForm(PlaceableForm& form);

} // namespace folioset::app
