#include "app/DialogMessageBox.h"
#include "app/Form1.h"
#include "app/ListDocuments.h"
#include "app/ListViewItems.h"
#include "app/WindowApplyView.h"
#include "engine/Engine.h"
#include "headerfooter/BatchApply.h"
#include "headerfooter/Word1.h"
#include "journal/RunJournal.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextDocument>

#include <optional>
#include <string>

namespace folioset::app {

namespace {

// The options as the run asks for them, document by document.
class WindowOptions : public headerfooter::OptionsSource {
  public:
    explicit WindowOptions(const Form1& form) : form_(form) {}
    headerfooter::HeaderFooterSide header() const override { return form_.headerSide(); }
    headerfooter::HeaderFooterSide footer() const override { return form_.footerSide(); }

  private:
    const Form1& form_;
};

// A text box's text as typed: every line break is CR LF, and no character is replaced (the
// plain text of the box would turn a no-break space into a space).
std::string typedText(const QPlainTextEdit& box) {
    QString text = box.document()->toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    return text.toStdString();
}

std::string typedPath(const QLineEdit& box) {
    return QFile::encodeName(box.text()).toStdString();
}

} // namespace

headerfooter::HeaderFooterSide Form1::headerSide() const {
    return headerfooter::deriveSide({option1_->isChecked(), option2_->isChecked(),
                                     option5_->isChecked(), typedText(*text1_),
                                     typedPath(*text3_)});
}

headerfooter::HeaderFooterSide Form1::footerSide() const {
    return headerfooter::deriveSide({option3_->isChecked(), option4_->isChecked(),
                                     option6_->isChecked(), typedText(*text2_),
                                     typedPath(*text4_)});
}

// The whole run happens here, without a return to the event loop before it ends. The word
// processor belongs to the run: an office it started for older formats ends with it, however
// the run ends, instead of idling beside the window until it is closed.
void Form1::Check7_Click() {
    DialogMessageBox messageBox(*dialogs_);
    const headerfooter::ProcessSource& processes =
        services_.processes != nullptr ? *services_.processes : headerfooter::systemProcesses();
    const std::unique_ptr<word::ApplicationFactory> wordFactory = engine::makeApplicationFactory();
    headerfooter::Word1 word1(*wordFactory, messageBox, processes);
    const ListDocuments documents(*listItems_);
    const WindowOptions options(*this);
    WindowApplyView view(*this);
    // A run in the window keeps its way back as the command line's does; folioset-cli --undo
    // puts it back.
    const std::string stateFolder =
        services_.stateFolder ? *services_.stateFolder : journal::defaultStateFolder();
    std::optional<journal::RunJournal> runJournal;
    if (!stateFolder.empty()) {
        runJournal.emplace(stateFolder,
                           journal::RunDescription{"folioset", headerfooter::asCommandLine(
                                                                   {headerSide(), footerSide()})});
    }
    const journal::JournalInUse journalInUse(runJournal ? &*runJournal : nullptr);
    headerfooter::BatchApply(word1, documents, options, view);
    view.showNotes();
}

} // namespace folioset::app
