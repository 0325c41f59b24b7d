/*
 * Answers the Apply run's Yes/No question with the window's own question box.
 */
#include "app/DialogMessageBox.h"

namespace folioset::app {

headerfooter::MessageBoxAnswer
DialogMessageBox::askYesNo(const std::string& text,
                           headerfooter::MessageBoxAnswer /*defaultAnswer*/) {
    // The requested default goes unused; true maps to Yes and false to No.
    return dialogs_.askYesNo(text) ? headerfooter::MessageBoxAnswer::Yes
                                   : headerfooter::MessageBoxAnswer::No;
}

} // namespace folioset::app
