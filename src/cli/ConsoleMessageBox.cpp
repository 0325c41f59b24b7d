/*
 * Asks the word-processor yes/no question on the console. askYesNo prints the message to the error
 * stream. Depending on the mode fixed at construction, it then answers Yes unasked, answers No
 * with a note, or reads lines until one is y, yes, n, no or blank.
 */
#include "cli/ConsoleMessageBox.h"

#include <istream>
#include <ostream>
#include <string>

namespace folioset::cli {

namespace {

using headerfooter::MessageBoxAnswer;

// Message box texts break lines with CR LF; a terminal or a log wants LF alone.
std::string withPlainLineBreaks(const std::string& text) {
    // Drops a CR only where an LF follows: "a\r\nb" gives "a\nb", while a lone CR stays.
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        result += text[i];
    }
    return result;
}

std::string lowerTrimmed(const std::string& line) {
    // Trims spaces, tabs and the CR of a CRLF line, then lowers ASCII letters, so " Yes\r" reads
    // as "yes".
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = line.find_last_not_of(" \t\r");
    std::string word = line.substr(first, last - first + 1);
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return word;
}

} // namespace

ConsoleMessageBox::ConsoleMessageBox(std::istream& in, std::ostream& err, AnswerMode mode)
    : in_(in), err_(err), mode_(mode) {}

MessageBoxAnswer ConsoleMessageBox::askYesNo(const std::string& text,
                                             MessageBoxAnswer defaultAnswer) {
    // --yes has answered already, so nothing is asked.
    if (mode_ == AnswerMode::AlwaysYes) {
        // Returns before printing, so with --yes no question is shown at all.
        return MessageBoxAnswer::Yes;
    }
    err_ << withPlainLineBreaks(text) << '\n';
    switch (mode_) {
    case AnswerMode::AlwaysYes:
        return MessageBoxAnswer::Yes;
    case AnswerMode::AlwaysNo:
        err_ << "No terminal to answer on, so the answer is No; give --yes to go on anyway.\n";
        return MessageBoxAnswer::No;
    case AnswerMode::Ask:
        break;
    }
    const bool yesIsDefault = defaultAnswer == MessageBoxAnswer::Yes;
    for (;;) {
        err_ << (yesIsDefault ? "[Y/n] " : "[y/N] ") << std::flush;
        std::string line;
        if (!std::getline(in_, line)) {
            // End of input answers nothing; going on unasked could spoil open documents.
            err_ << '\n';
            return MessageBoxAnswer::No;
        }
        const std::string word = lowerTrimmed(line);
        if (word.empty()) {
            // A blank line takes the default answer.
            return defaultAnswer;
        }
        if (word == "y" || word == "yes") {
            return MessageBoxAnswer::Yes;
        }
        if (word == "n" || word == "no") {
            return MessageBoxAnswer::No;
        }
        // Any other answer asks again, with no limit on the number of tries.
        err_ << "Please answer y or n.\n";
    }
}

} // namespace folioset::cli
