#pragma once

#include "headerfooter/BatchApply.h"

#include <iosfwd>
#include <string>

namespace folioset::cli {

// Shows the Apply run on standard error: on a terminal one bar line redrawn in place, else
// one plain line per document once its edit is durable; messages and failures on lines of
// their own.
class ConsoleView : public headerfooter::ApplyView {
  public:
    ConsoleView(std::ostream& err, bool terminal);

    void setMousePointer(int pointer) override;
    void setProgressValue(float value) override;
    void showMessage(const std::string& text) override;
    void reportFailure(const std::string& documentPath, const Error& error,
                       const std::string& stopped) override;
    void documentStarting(int position, int count, const std::string& path) override;
    void documentDone(int position, int count, const std::string& path) override;
    void documentNote(const std::string& path, const std::string& note) override;

    // Takes the bar off the terminal, so that what follows starts on a clean line.
    void clearBar();

  private:
    std::ostream& err_;
    bool terminal_;
    bool barShown_ = false;
    int done_ = 0;
};

} // namespace folioset::cli
