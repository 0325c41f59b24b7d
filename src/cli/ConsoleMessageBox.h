#pragma once

#include "headerfooter/MessageBox.h"

#include <iosfwd>

namespace folioset::cli {

// How the command line answers the word processor question.
enum class AnswerMode {
    // Ask on the terminal and read the answer from standard input.
    Ask,
    // --yes: go on without asking.
    AlwaysYes,
    // No terminal to ask on: the safe answer.
    AlwaysNo,
};

class ConsoleMessageBox : public headerfooter::MessageBox {
  public:
    ConsoleMessageBox(std::istream& in, std::ostream& err, AnswerMode mode);

    headerfooter::MessageBoxAnswer askYesNo(const std::string& text,
                                            headerfooter::MessageBoxAnswer defaultAnswer) override;

  private:
    std::istream& in_;
    std::ostream& err_;
    AnswerMode mode_;
};

} // namespace folioset::cli
