#include "cli/CommandLine.h"

#include <array>
#include <optional>
#include <string_view>

namespace folioset::cli {

namespace {

using headerfooter::HeaderFooterAction;
using headerfooter::HeaderFooterSide;

enum class Side { Header, Footer };

struct SideOption {
    std::string_view name;
    Side side;
    HeaderFooterAction action;
    std::string_view valueName;
};

constexpr std::array<SideOption, 6> kSideOptions = {{
    {"--header-append", Side::Header, HeaderFooterAction::Append, "TEXT"},
    {"--header-replace", Side::Header, HeaderFooterAction::Replace, "TEXT"},
    {"--header-from", Side::Header, HeaderFooterAction::UseFromFile, "FILE"},
    {"--footer-append", Side::Footer, HeaderFooterAction::Append, "TEXT"},
    {"--footer-replace", Side::Footer, HeaderFooterAction::Replace, "TEXT"},
    {"--footer-from", Side::Footer, HeaderFooterAction::UseFromFile, "FILE"},
}};

const SideOption* findSideOption(std::string_view name) {
    for (const auto& option : kSideOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

class Parser {
  public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    ParseResult parse() {
        bool onlyPaths = false;
        for (index_ = 0; index_ < args_.size() && result_.error.empty(); ++index_) {
            const std::string& arg = args_[index_];
            if (onlyPaths || arg.size() < 2 || arg[0] != '-') {
                result_.commandLine.paths.push_back(arg);
            } else if (arg == "--") {
                onlyPaths = true;
            } else {
                parseOption(arg);
            }
        }
        return result_;
    }

  private:
    void parseOption(const std::string& arg) {
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
        }

        if (const SideOption* option = findSideOption(name)) {
            std::string value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (index_ + 1 < args_.size()) {
                value = args_[++index_];
            } else {
                fail(name + " needs a " + std::string(option->valueName) + ".");
                return;
            }
            setSide(*option, std::move(value));
            return;
        }

        bool* flag = nullptr;
        if (name == "--yes") {
            flag = &result_.commandLine.yes;
        } else if (name == "--keep-going") {
            flag = &result_.commandLine.keepGoing;
        } else if (name == "--help" || name == "-h") {
            flag = &result_.commandLine.help;
        }
        if (flag == nullptr) {
            fail("unknown option " + name + ".");
        } else if (inlineValue) {
            fail(name + " takes no value.");
        } else {
            *flag = true;
        }
    }

    void setSide(const SideOption& option, std::string value) {
        const bool header = option.side == Side::Header;
        HeaderFooterSide& side =
            header ? result_.commandLine.options.header : result_.commandLine.options.footer;
        std::string& given = header ? headerOption_ : footerOption_;
        if (!given.empty()) {
            const std::string sideName = header ? "header" : "footer";
            fail(given == option.name
                     ? given + " is given twice; give at most one " + sideName + " option."
                     : given + " and " + std::string(option.name) +
                           " are both given; give at most one " + sideName + " option.");
            return;
        }
        given = option.name;
        side.action = option.action;
        if (option.action == HeaderFooterAction::UseFromFile) {
            side.sourcePath = std::move(value);
        } else {
            side.text = std::move(value);
        }
    }

    void fail(std::string message) { result_.error = std::move(message); }

    const std::vector<std::string>& args_;
    std::size_t index_ = 0;
    ParseResult result_;
    std::string headerOption_;
    std::string footerOption_;
};

} // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    return Parser(args).parse();
}

std::string helpText() {
    return R"(Usage: folioset-cli [options] PATH...

Puts a header and a footer into every Word document (.docx, .docm, .dotx, .dotm) named,
in the order given: the header first, then the footer. Each document is written over
its own file, replaced whole or not at all.

Header, at most one of:
  --header-append TEXT    type TEXT at the end of the existing header
  --header-replace TEXT   clear the existing header and type TEXT in its place
  --header-from FILE      clear the existing header and use the one found in FILE
Footer, at most one of:
  --footer-append TEXT    type TEXT at the end of the existing footer
  --footer-replace TEXT   clear the existing footer and type TEXT in its place
  --footer-from FILE      clear the existing footer and use the one found in FILE
A side without an option is left alone.

  --yes                   go on even when a word processor is running
  --keep-going            report a document that fails and go on with the next
  -h, --help              show this help and exit

TEXT is typed exactly as given, spaces included: nothing is added, and "\n" stays a
backslash followed by an n. A real line break in TEXT (in bash: $'one\ntwo') starts a
new paragraph; a tab stays a tab.

When a word processor is running, folioset-cli asks whether to go on (Yes is the
default); without a terminal to ask on, it stops unless --yes is given.

Progress and a summary go to standard error.

Exit status:
  0  every document was done
  1  a document failed
  2  wrong usage
  3  stopped because a word processor is running and --yes was not given
)";
}

} // namespace folioset::cli
