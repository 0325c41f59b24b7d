#pragma once

#include "app/Dialogs.h"
#include "headerfooter/MessageBox.h"

namespace folioset::app {

// The word processor question of the Apply run, asked in the window's own question box, whose
// default button is Yes, the default the run asks for.
class DialogMessageBox : public headerfooter::MessageBox {
  public:
    explicit DialogMessageBox(Dialogs& dialogs) : dialogs_(dialogs) {}

    headerfooter::MessageBoxAnswer askYesNo(const std::string& text,
                                            headerfooter::MessageBoxAnswer defaultAnswer) override;

  private:
    Dialogs& dialogs_;
};

} // namespace folioset::app
