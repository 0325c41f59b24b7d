#pragma once

// A double of the automation members that writes every member call into a shared log, as
// "<object path>.<member>", and can be told to fail at one of them.

#include "core/Error.h"
#include "word/Automation.h"

#include <memory>
#include <string>
#include <vector>

namespace folioset::testing {

struct AutomationLog {
    std::vector<std::string> calls;
    // The call that raises (after being logged); empty for none.
    std::string failAt;
    // The file the raised error names.
    std::string failPath = "/fail/here.docx";
    // What Window.View.Type reads.
    int viewType = word::wdNormalView;
    // What Selection.Text reads.
    std::string text;

    void record(const std::string& call) {
        calls.push_back(call);
        if (!failAt.empty() && call == failAt) {
            throw Error(failPath, "the double was told to fail at " + call + ".");
        }
    }
};

class RecordingSelection : public word::Selection {
  public:
    RecordingSelection(AutomationLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void wholeStory() override { log_.record(name_ + ".WholeStory"); }
    void copy() override { log_.record(name_ + ".Copy"); }
    void typeBackspace() override { log_.record(name_ + ".TypeBackspace"); }
    void clearFormatting() override { log_.record(name_ + ".ClearFormatting"); }
    void paste() override { log_.record(name_ + ".Paste"); }
    void endKey(int unit) override {
        log_.record(name_ + ".EndKey(Unit:=" + std::to_string(unit) + ")");
    }
    void typeText(std::string_view text) override {
        log_.record(name_ + ".TypeText(Text:=\"" + std::string(text) + "\")");
    }
    std::string text() override {
        log_.record(name_ + ".Text");
        return log_.text;
    }

  private:
    AutomationLog& log_;
    std::string name_;
};

class RecordingView : public word::View {
  public:
    RecordingView(AutomationLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    int type() const override {
        log_.record(name_ + ".Type");
        return log_.viewType;
    }
    void setType(int viewType) override {
        log_.record(name_ + ".Type=" + std::to_string(viewType));
    }
    void setSeekView(int seekView) override {
        log_.record(name_ + ".SeekView=" + std::to_string(seekView));
    }

  private:
    AutomationLog& log_;
    std::string name_;
};

class RecordingPane : public word::Pane {
  public:
    RecordingPane(AutomationLog& log, const std::string& name)
        : view_(log, name + ".View"), selection_(log, name + ".Selection") {}
    word::View& view() override { return view_; }
    word::Selection& selection() override { return selection_; }

  private:
    RecordingView view_;
    RecordingSelection selection_;
};

class RecordingWindow : public word::Window {
  public:
    RecordingWindow(AutomationLog& log, const std::string& name)
        : view_(log, name + ".View"), pane_(log, name + ".ActivePane"),
          selection_(log, name + ".Selection") {}
    word::View& view() override { return view_; }
    word::Pane& activePane() override { return pane_; }
    word::Selection& selection() override { return selection_; }

  private:
    RecordingView view_;
    RecordingPane pane_;
    RecordingSelection selection_;
};

class RecordingPageSetup : public word::PageSetup {
  public:
    RecordingPageSetup(AutomationLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void setOddAndEvenPagesHeaderFooter(bool on) override {
        log_.record(name_ + ".OddAndEvenPagesHeaderFooter=" + (on ? "True" : "False"));
    }

  private:
    AutomationLog& log_;
    std::string name_;
};

// The document returned by Documents.Open is logged as "Document", the one reached through
// the application as "ActiveDocument", so the log shows which road each call took.
class RecordingDocument : public word::Document {
  public:
    RecordingDocument(AutomationLog& log, const std::string& name)
        : log_(log), name_(name), pageSetup_(log, name + ".PageSetup"),
          window_(log, name + ".ActiveWindow") {}
    word::PageSetup& pageSetup() override { return pageSetup_; }
    word::Window& activeWindow() override { return window_; }
    void setSaved(bool saved) override {
        log_.record(name_ + ".Saved=" + (saved ? "True" : "False"));
    }
    void saveAs(const std::string& path) override { log_.record(name_ + ".SaveAs(" + path + ")"); }

  private:
    AutomationLog& log_;
    std::string name_;
    RecordingPageSetup pageSetup_;
    RecordingWindow window_;
};

class RecordingDocuments : public word::Documents {
  public:
    explicit RecordingDocuments(AutomationLog& log) : log_(log), document_(log, "Document") {}
    word::Document& open(const std::string& path) override {
        log_.record("Documents.Open(" + path + ")");
        return document_;
    }

  private:
    AutomationLog& log_;
    RecordingDocument document_;
};

class RecordingApplication : public word::Application {
  public:
    RecordingApplication(AutomationLog& log, std::string name)
        : log_(log), name_(std::move(name)), documents_(log),
          activeDocument_(log, "ActiveDocument") {}
    word::Documents& documents() override { return documents_; }
    word::Document& activeDocument() override { return activeDocument_; }
    word::Application& application() override {
        if (!self_) {
            self_ = std::make_unique<RecordingApplication>(log_, name_ + ".Application");
        }
        return *self_;
    }
    void setDisplayAlerts(bool on) override {
        log_.record(name_ + ".DisplayAlerts=" + (on ? "True" : "False"));
    }
    void quit() override { log_.record(name_ + ".Quit"); }

  private:
    AutomationLog& log_;
    std::string name_;
    RecordingDocuments documents_;
    RecordingDocument activeDocument_;
    std::unique_ptr<RecordingApplication> self_;
};

class RecordingFactory : public word::ApplicationFactory {
  public:
    explicit RecordingFactory(AutomationLog& log) : log_(log) {}
    std::unique_ptr<word::Application> createApplication() override {
        log_.record("CreateObject(Word.Application)");
        return std::make_unique<RecordingApplication>(log_, "Application");
    }

  private:
    AutomationLog& log_;
};

} // namespace folioset::testing
