#pragma once

// The word processor's automation members that the header and footer operations use, as an
// abstract interface: the .docx backend carries them out on the file itself, and tests put a
// recording double in its place. Every member raises folioset::Error on failure.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folioset::word {

// View types (View::type).
inline constexpr int wdNormalView = 1;
inline constexpr int wdOutlineView = 2;
inline constexpr int wdPrintView = 3;
inline constexpr int wdMasterView = 5;
inline constexpr int wdWebView = 6;

// Where the insertion point goes (View::setSeekView).
inline constexpr int wdSeekMainDocument = 0;
inline constexpr int wdSeekCurrentPageHeader = 9;
inline constexpr int wdSeekCurrentPageFooter = 10;

// Selection::endKey unit: the whole story.
inline constexpr int wdStory = 6;

class Selection {
  public:
    virtual ~Selection() = default;
    virtual void wholeStory() = 0;
    // Puts the selection on the clipboard of the factory that made this instance.
    virtual void copy() = 0;
    virtual void typeBackspace() = 0;
    virtual void clearFormatting() = 0;
    // Inserts the clipboard's content at the selection; an empty clipboard inserts nothing.
    virtual void paste() = 0;
    virtual void endKey(int unit) = 0;
    // UTF-8; CR LF, CR and LF each start a new paragraph, a tab stays a tab.
    virtual void typeText(std::string_view text) = 0;
    // The selected text, UTF-8: after wholeStory() the whole story's, with "\n" between
    // paragraphs (none after the last), a tab as a tab and a line break as "\v" (Chr(11), which
    // typeText types as one); empty for an insertion point. Reading changes nothing.
    virtual std::string text() = 0;
};

// Serves both Window.View (type) and Pane.View (seekView), as one View object does in Word's
// automation model.
class View {
  public:
    virtual ~View() = default;
    virtual int type() const = 0;
    virtual void setType(int viewType) = 0;
    virtual void setSeekView(int seekView) = 0;
};

class Pane {
  public:
    virtual ~Pane() = default;
    virtual View& view() = 0;
    virtual Selection& selection() = 0;
};

class Window {
  public:
    virtual ~Window() = default;
    virtual View& view() = 0;
    virtual Pane& activePane() = 0;
    virtual Selection& selection() = 0;
};

class PageSetup {
  public:
    virtual ~PageSetup() = default;
    virtual void setOddAndEvenPagesHeaderFooter(bool on) = 0;
};

class Document {
  public:
    virtual ~Document() = default;
    virtual PageSetup& pageSetup() = 0;
    virtual Window& activeWindow() = 0;
    // True marks the document unchanged, so quitting discards the edits.
    virtual void setSaved(bool saved) = 0;
    // Replaces the file at `path` whole, or leaves it untouched and raises.
    virtual void saveAs(const std::string& path) = 0;
};

class Documents {
  public:
    virtual ~Documents() = default;
    // Opens the file; the document becomes the active one.
    virtual Document& open(const std::string& path) = 0;
};

class Application {
  public:
    virtual ~Application() = default;
    virtual Documents& documents() = 0;
    virtual Document& activeDocument() = 0;
    virtual Application& application() = 0;
    virtual void setDisplayAlerts(bool on) = 0;
    // Closes the instance and its document without writing anything.
    virtual void quit() = 0;
};

// Stands in for creating a new "Word.Application": each call gives a new, independent
// instance. Instances made by one factory share its clipboard, which outlives them.
class ApplicationFactory {
  public:
    virtual ~ApplicationFactory() = default;
    virtual std::unique_ptr<Application> createApplication() = 0;

    // Two saves of one document in a row as one write to disk. After holdSaves(path), a save
    // of a document opened from `path` to that same path keeps the saved document in memory,
    // and the next open of `path` by any instance of this factory continues from it, as if it
    // had been read back from the file; writeHeld writes the kept document, and dropHeld
    // forgets it and stops holding. A factory that cannot hold writes every save at once.
    virtual void holdSaves(const std::string& /*path*/) {}
    // Raises Error when the write fails; the path is no longer held either way.
    virtual void writeHeld(const std::string& /*path*/) {}
    virtual void dropHeld(const std::string& /*path*/) {}
    // The documents the run opens after the one whose saves it holds now, in list order, so
    // that an engine may read them ahead; it only reads, so a run that stops first leaves them
    // as they were. Empty when there is none, or the next must not be read before the current
    // one is written.
    virtual void expectNext(const std::vector<std::string>& /*next*/) {}
};

} // namespace folioset::word
