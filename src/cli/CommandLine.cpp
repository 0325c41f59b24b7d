/*
 * Turns the argument list into a CommandLine, a list of warnings, or a single error sentence. A
 * Parser walks the arguments once using a shared index_, which takeValue and --undo advance to
 * consume a value argument. The first failing argument ends the walk, because fail only stores the
 * message and the loop stops once an error is stored. Rules that span several options are checked
 * only after the walk: --ext needs --folder, --null needs --files-from, and the journal modes
 * stand alone. helpText returns the fixed usage text.
 */
#include "cli/CommandLine.h"

#include <array>
#include <optional>
#include <string_view>

#include "cli/OptionText.h"

namespace folioset::cli {

namespace {

using headerfooter::HeaderFooterAction;
using headerfooter::HeaderFooterSide;

// Says which of header and footer an option sets; setSide uses it to choose the HeaderFooterSide
// and the remembered option name.
enum class Side { Header, Footer };

struct SideOption {
    std::string_view name;
    Side side;
    HeaderFooterAction action;
    std::string_view valueName;
};

// The six header and footer options, matched by exact name. valueName is the word used in the
// "needs a ..." message.
constexpr std::array<SideOption, 6> kSideOptions = {{
    {"--header-append", Side::Header, HeaderFooterAction::Append, "TEXT"},
    {"--header-replace", Side::Header, HeaderFooterAction::Replace, "TEXT"},
    {"--header-from", Side::Header, HeaderFooterAction::UseFromFile, "FILE"},
    {"--footer-append", Side::Footer, HeaderFooterAction::Append, "TEXT"},
    {"--footer-replace", Side::Footer, HeaderFooterAction::Replace, "TEXT"},
    {"--footer-from", Side::Footer, HeaderFooterAction::UseFromFile, "FILE"},
}};

// A linear search in which the name must match in full, so "--header" or any prefix is an unknown
// option.
const SideOption* findSideOption(std::string_view name) {
    for (const auto& option : kSideOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Chooses the article from the first letter only, which must be a capital. "EXT" gives "an EXT",
// "FILE" gives "a FILE", and an empty name gets "a ".
std::string withArticle(std::string_view valueName) {
    const bool vowel = !valueName.empty() &&
                       std::string_view("AEIOU").find(valueName.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(valueName);
}

class Parser {
  public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    ParseResult parse() {
        bool onlyPaths = false;
        // The loop stops as soon as an error is stored, so later arguments are never examined and
        // the first error is the one reported.
        for (index_ = 0; index_ < args_.size() && result_.error.empty(); ++index_) {
            const std::string& arg = args_[index_];
            // A lone "-", any word not beginning with a dash, and every argument after "--" are
            // all document paths.
            if (onlyPaths || arg.size() < 2 || arg[0] != '-') {
                result_.commandLine.sources.push_back({arg, DocumentSource::Kind::Document});
            } else if (arg == "--") {
                onlyPaths = true;
            } else {
                parseOption(arg);
            }
        }
        // These checks come after the walk, so --ext may appear before or after its --folder.
        if (result_.error.empty() && extensionGiven_ && !folderGiven_) {
            fail("--ext only says what --folder looks for; give a --folder too.");
        }
        if (result_.error.empty() && result_.commandLine.nullSeparated && !listGiven_) {
            fail("--null only says how --files-from lists end their names; give a --files-from "
                 "too.");
        }
        // checkModes runs only when everything else parsed.
        if (result_.error.empty()) {
            checkModes();
        }
        return result_;
    }

  private:
    void parseOption(const std::string& arg) {
        // Example: "--folder=a=b" splits at the first '=' into the name "--folder" and the value
        // "a=b". "--folder=" gives an empty value, which takeNonEmptyValue refuses.
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
        }

        if (const SideOption* option = findSideOption(name)) {
            // A failed takeValue has already stored the error, so nothing is set.
            if (auto value = takeValue(name, inlineValue, option->valueName)) {
                setSide(*option, std::move(*value));
            }
            return;
        }
        if (name == "--folder") {
            if (auto folder = takeNonEmptyValue(name, inlineValue, "DIR")) {
                result_.commandLine.sources.push_back(
                    {std::move(*folder), DocumentSource::Kind::Folder});
                folderGiven_ = true;
            }
            return;
        }
        if (name == "--files-from") {
            if (auto list = takeNonEmptyValue(name, inlineValue, "FILE")) {
                result_.commandLine.sources.push_back(
                    {std::move(*list), DocumentSource::Kind::List});
                listGiven_ = true;
            }
            return;
        }
        if (name == "--undo") {
            // Checked before the value, so a second --undo fails whatever it carries.
            if (result_.commandLine.undo) {
                fail("--undo is given twice; give it once.");
            } else if (inlineValue) {
                // An inline value is kept even when it is empty, and an empty undo means the
                // newest run not yet undone.
                result_.commandLine.undo = *inlineValue;
            } else if (index_ + 1 < args_.size() && !args_[index_ + 1].starts_with('-')) {
                // A run's name never begins with a dash, so the next argument is one.
                result_.commandLine.undo = args_[++index_];
            } else {
                // A bare --undo, or one followed by another option, asks for the newest run.
                result_.commandLine.undo = std::string();
            }
            return;
        }
        if (name == "--ext") {
            // Checked before the value is taken, so a second --ext fails even when its value is
            // bad.
            if (extensionGiven_) {
                fail("--ext is given twice; give at most one, it applies to every --folder.");
            } else if (auto extension = takeNonEmptyValue(name, inlineValue, "EXT")) {
                result_.commandLine.extension = std::move(*extension);
                extensionGiven_ = true;
            }
            return;
        }

        // Flags are matched by name and may not carry "=value". Repeating a flag just sets it
        // again.
        bool* flag = nullptr;
        if (name == "--yes") {
            flag = &result_.commandLine.yes;
        } else if (name == "--keep-going") {
            flag = &result_.commandLine.keepGoing;
        } else if (name == "--help" || name == "-h") {
            flag = &result_.commandLine.help;
        } else if (name == "--version") {
            flag = &result_.commandLine.version;
        } else if (name == "--null" || name == "-0") {
            flag = &result_.commandLine.nullSeparated;
        } else if (name == "--dry-run") {
            flag = &result_.commandLine.dryRun;
        } else if (name == "--no-journal") {
            flag = &result_.commandLine.noJournal;
        } else if (name == "--list-runs") {
            flag = &result_.commandLine.listRuns;
        }
        if (flag == nullptr) {
            // Any short option other than -h and -0, and any long option that matched nothing
            // above, ends up here.
            fail("unknown option " + name + ".");
        } else if (inlineValue) {
            fail(name + " takes no value.");
        } else {
            *flag = true;
        }
    }

    // The option's value, from "--name=value" or the next argument, taken verbatim.
    std::optional<std::string> takeValue(const std::string& name,
                                         const std::optional<std::string>& inlineValue,
                                         std::string_view valueName) {
        if (inlineValue) {
            return inlineValue;
        }
        // The next argument is taken even when it begins with a dash, so "--header-append --yes"
        // types the text "--yes".
        if (index_ + 1 < args_.size()) {
            return args_[++index_];
        }
        // Example: "--ext" as the last argument gives "--ext needs an EXT."
        fail(name + " needs " + withArticle(valueName) + ".");
        return std::nullopt;
    }

    // The window stops at an empty answer; here that is a mistake worth saying, and an empty
    // folder must never be taken for the root.
    std::optional<std::string> takeNonEmptyValue(const std::string& name,
                                                 const std::optional<std::string>& inlineValue,
                                                 std::string_view valueName) {
        auto value = takeValue(name, inlineValue, valueName);
        // An inline "--ext=" and an empty next argument are refused alike.
        if (value && value->empty()) {
            fail(name + " needs " + withArticle(valueName) + ", not an empty one.");
            return std::nullopt;
        }
        return value;
    }

    void setSide(const SideOption& option, std::string value) {
        const bool header = option.side == Side::Header;
        HeaderFooterSide& side =
            header ? result_.commandLine.options.header : result_.commandLine.options.footer;
        // The name of the option already given for this side; it stays empty until one is given.
        std::string& given = header ? headerOption_ : footerOption_;
        if (!given.empty()) {
            const std::string sideName = header ? "header" : "footer";
            // Giving the same option twice and giving two options for one side produce different
            // sentences, e.g. "--header-append and --header-from are both given; ...".
            fail(given == option.name
                     ? given + " is given twice; give at most one " + sideName + " option."
                     : given + " and " + std::string(option.name) +
                           " are both given; give at most one " + sideName + " option.");
            return;
        }
        given = option.name;
        side.action = option.action;
        // A FILE value is stored untouched, with no UTF-8 check; run checks later whether the file
        // exists.
        if (option.action == HeaderFooterAction::UseFromFile) {
            side.sourcePath = std::move(value);
            return;
        }
        // Invalid UTF-8 fails the whole parse. Unstorable characters only add a warning, and the
        // text is still stored here unchanged.
        if (!isValidUtf8(value)) {
            fail(std::string(option.name) +
                 " is given text that is not valid UTF-8; give the text in UTF-8.");
            return;
        }
        if (holdsUnstorableCharacters(value)) {
            result_.warnings.push_back(
                "the text of " + std::string(option.name) +
                " holds control characters that a document cannot hold; they are left out.");
        }
        side.text = std::move(value);
    }

    // --undo and --list-runs work on the journal, not on documents: nothing else goes with them.
    void checkModes() {
        const CommandLine& line = result_.commandLine;
        // Only header or footer options and document sources count here; flags such as --yes,
        // --keep-going or --no-journal may go with either mode.
        const bool sides = !headerOption_.empty() || !footerOption_.empty();
        // Each mode is looked at in turn. The first mode given runs the checks and then returns,
        // so at most one message is stored.
        for (const auto& [given, mode] : {std::pair{line.undo.has_value(), "--undo"},
                                          std::pair{line.listRuns, "--list-runs"}}) {
            if (!given) {
                continue;
            }
            // The clash of both modes is reported first, before any clash with documents, options
            // or --dry-run.
            if (line.undo && line.listRuns) {
                fail("--undo and --list-runs are both given; give one of them.");
            } else if (sides || !line.sources.empty()) {
                fail(std::string(mode) + " takes no documents and no header or footer option; "
                                         "give it alone.");
            } else if (line.dryRun) {
                fail(std::string(mode) + " and --dry-run are both given; give one of them.");
            }
            return;
        }
    }

    // Only stores the message. Callers return right after it, and the parse loop stops at its next
    // test.
    void fail(std::string message) { result_.error = std::move(message); }

    const std::vector<std::string>& args_;
    // The shared position in args_, moved forward by takeValue and --undo when they consume the
    // next argument as a value.
    std::size_t index_ = 0;
    ParseResult result_;
    // The header and footer options given, each empty while none is. They keep a side from being
    // set twice and tell checkModes whether any side option was given.
    std::string headerOption_;
    std::string footerOption_;
    // Flags recording that an option was seen, used by the checks after the walk.
    bool folderGiven_ = false;
    bool extensionGiven_ = false;
    bool listGiven_ = false;
};

} // namespace

// A fresh Parser is made for each call, so no state carries over from one call to the next.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    return Parser(args).parse();
}

std::string helpText() {
    // A raw string literal, so its quotes and the "\n" in the TEXT paragraph appear exactly as
    // written.
    return R"(Usage: folioset-cli [options] [PATH...]
  or:  folioset-cli --undo [RUN]
  or:  folioset-cli --list-runs

Puts a header and a footer into every document named, in the order given: the header
first, then the footer. Each document is written over its own file, replaced whole or
not at all, and stays in its own format. What a file is, is read from its content, not
from its name:
  Word documents and templates (.docx, .docm, .dotx, .dotm) are edited directly;
  Word 97-2003 documents and templates (.doc, .dot), RTF, and OpenDocument text and
  templates (.odt, .ott) are edited through LibreOffice Writer (package
  libreoffice-writer), one hidden office of folioset-cli's own for the run.
Word 6.0/95 and older documents, Word 2003 XML, Works and WordPerfect files, which
LibreOffice reads but cannot save back in their own format, and password-protected
documents are refused and left as they are.

Documents, in the order given, PATHs and folders mixed:
  PATH                    one document
  --folder DIR            the documents in DIR and in all its subfolders, found as the
                          window's "Add All Word File(s) In Folder" button finds them:
                          DIR's own files first, then level by level, each folder's in
                          name order; hidden folders and names beginning with "~" (the
                          lock files of open documents) are left out. May be repeated.
  --ext EXT               what every --folder looks for: names matching "*.EXT", in any
                          case (default: doc). A three-character EXT also finds longer
                          extensions that begin with it: "doc" finds .doc and .docx.
                          EXT may hold wildcards: "do*" looks for "*.do*".
  --files-from FILE       the documents FILE lists, one path a line ("-" reads the
                          list from standard input); empty lines are passed by
  -0, --null              the names in every --files-from list end with NUL instead
                          of a line break (for find -print0), so a name may hold any
                          character
The folders are searched and the lists read before any document is touched. A DIR
that cannot be searched or a FILE that cannot be read stops folioset-cli there; a
subfolder of it that cannot be searched is named and passed by, and so is a DIR in
which nothing matches.

Header, at most one of:
  --header-append TEXT    type TEXT at the end of the existing header
  --header-replace TEXT   clear the existing header and type TEXT in its place
  --header-from FILE      clear the existing header and use the one found in FILE
Footer, at most one of:
  --footer-append TEXT    type TEXT at the end of the existing footer
  --footer-replace TEXT   clear the existing footer and type TEXT in its place
  --footer-from FILE      clear the existing footer and use the one found in FILE
A side without an option is left alone. The header and footer edited are those the
first page shows: the first section's first-page ones where it has a different first
page (which stays on), else its main ones, made where there are none. Different odd
and even pages are switched off, so even pages show the same header and footer as
odd ones.

  --yes                   go on even when a word processor is running or a document
                          is open in another program
  --keep-going            report a document that fails and go on with the next
  --dry-run               write nothing (no document, no temporary file, no
                          journal): print for each document its format, what edits
                          it, the text of its first-page header and footer now, and
                          what each would read after the run; say why a document
                          would be refused. Works without a header or footer option.
  --no-journal            keep no way back for this run

The way back: every run keeps, before a document is replaced, what puts back its
exact old content (compressed against the new content: a few hundred bytes for a
typical edit, a small part of the documents' size). The journal is kept in
$XDG_STATE_HOME/folioset/runs/ (by default ~/.local/state/folioset/runs/), readable
by you alone; the last 10 runs are kept, none older than 30 days.
  --list-runs             list the runs kept: name, start, program, documents,
                          whether undone, options
  --undo [RUN]            put back the documents of the newest run not undone yet,
                          or of RUN, each byte for byte and through the same
                          whole-or-nothing replace; a document changed, moved or
                          deleted since the run is left as it is and named. An undo
                          that was interrupted can be run again.

  -h, --help              show this help and exit
      --version           show the version and exit

TEXT is typed exactly as given, spaces included: nothing is added, and "\n" stays a
backslash followed by an n. A real line break in TEXT (in bash: $'one\ntwo') starts a
new paragraph; a tab stays a tab.

When a word processor is running, or a document has another editor's lock file
beside it (Word's "~$name.docx", LibreOffice's ".~lock.name.docx#"), folioset-cli
names those documents and asks whether to go on (Yes is the default); without a
terminal to ask on, it stops unless --yes is given.

Progress and a summary go to standard error. A run that stops at a failed document
says which documents it had changed and which it had not touched.

Exit status:
  0  every document was done (or previewed, or put back)
  1  a document failed (or would be refused, or was left as it was by --undo), a DIR
     could not be searched or a FILE read, or there was no run to undo
  2  wrong usage
  3  stopped because a word processor is running or a document is open in another
     program, and --yes was not given
)";
}

} // namespace folioset::cli
