#include "cli/ConsoleView.h"

#include "cli/Cli.h"

#include <ostream>
#include <string>

namespace folioset::cli {

namespace {

constexpr int kBarWidth = 30;
// Keeps the bar on one line of an 80-column terminal, so that redrawing it in place works.
constexpr std::size_t kNameBytes = 40;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

std::string shortFileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() <= kNameBytes) {
        return name;
    }
    std::size_t cut = kNameBytes - 3;
    while (cut > 0 && isContinuationByte(name[cut])) {
        --cut;
    }
    return name.substr(0, cut) + "...";
}

} // namespace

ConsoleView::ConsoleView(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

void ConsoleView::setMousePointer(int) {}

// The bar shows documents finished, not the window's value, which is ahead by one document.
void ConsoleView::setProgressValue(float) {}

// "Done." would stand on top of the summary that follows it.
void ConsoleView::showMessage(const std::string& text) {
    if (text == headerfooter::kDoneMessage) {
        return;
    }
    clearBar();
    err_ << text << '\n';
}

// What the run had done when it stopped goes into the summary at the end.
void ConsoleView::reportFailure(const std::string& documentPath, const Error& error,
                                const std::string& /*stopped*/) {
    clearBar();
    err_ << kProgramName << ": " << headerfooter::describeFailure(documentPath, error) << '\n';
}

// A line of its own, before the document's line, as soon as its save is in place.
void ConsoleView::documentNote(const std::string& path, const std::string& note) {
    clearBar();
    err_ << kProgramName << ": note: " << path << ": " << note << '\n';
}

// The bar fills with the documents whose edits are durable, and names the one being edited.
void ConsoleView::documentStarting(int position, int count, const std::string& path) {
    if (!terminal_) {
        return;
    }
    const std::string counter = std::to_string(position) + "/" + std::to_string(count);
    const int filled = count > 0 ? done_ * kBarWidth / count : 0;
    err_ << "\r\033[K[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), '-') << "] " << counter << ' '
         << shortFileName(path) << std::flush;
    barShown_ = true;
}

// A line says a document is done only when its edit would survive a crash.
void ConsoleView::documentDone(int position, int count, const std::string& path) {
    ++done_;
    if (!terminal_) {
        // One write for the line: standard error is unbuffered, and a run of small documents
        // would otherwise make seven system calls a document for it.
        err_ << '[' + std::to_string(position) + '/' + std::to_string(count) + "] " + path + '\n';
    }
}

void ConsoleView::clearBar() {
    if (barShown_) {
        err_ << "\r\033[K";
        barShown_ = false;
    }
}

} // namespace folioset::cli
