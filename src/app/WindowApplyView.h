#pragma once

#include "headerfooter/BatchApply.h"

#include <string>
#include <vector>

namespace folioset::app {

class Form1;

// The Apply run as the window shows it: the window's pointer, `ProgressBar1`, and OK messages;
// a failed document is one message naming it and the reason; the notes about saved documents
// are one message after the run's last.
class WindowApplyView : public headerfooter::ApplyView {
  public:
    explicit WindowApplyView(Form1& form) : form_(form) {}

    void setMousePointer(int pointer) override;
    // The bar holds whole numbers: the value is rounded to the nearest.
    void setProgressValue(float value) override;
    void showMessage(const std::string& text) override;
    void reportFailure(const std::string& documentPath, const Error& error,
                       const std::string& stopped) override;
    void documentNote(const std::string& path, const std::string& note) override;
    // The box with the run's notes, once the run has ended; none when there are none.
    void showNotes();

  private:
    Form1& form_;
    std::vector<std::string> notes_;
};

} // namespace folioset::app
