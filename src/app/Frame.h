#pragma once

#include <QGroupBox>

namespace folioset::app {

// A frame around a group of controls: an etched line with the caption set into its top edge,
// on the background of the window, which the style's own group box would shade.
class Frame : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace folioset::app
