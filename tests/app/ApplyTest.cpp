#include "app/Form1.h"
#include "app/PictureButton.h"

#include "ScriptedDialogs.h"
#include "WindowTestSupport.h"
#include "docx/FileFormat.h"
#include "docx/Package.h"
#include "journal/RunFile.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;
using folioset::app::Form1;
using folioset::app::MousePointerValue;
using folioset::app::vbDefault;
using folioset::app::vbHourglass;
using folioset::headerfooter::ProcessInfo;

namespace {

const char* const kFirst = "docx4j__header-simple-plus-image.docx";
const char* const kSecond = "docx4j__simple_hf_none.docx";
const char* const kBad = "bad/made__zero-byte.docx";

// The parts of the document, among `prefix`..., whose XML holds `text`.
int partsHolding(const fs::path& path, const std::string& prefix, const std::string& text) {
    const folioset::docx::Package package(path.string());
    int found = 0;
    for (const std::string& name : package.partNames()) {
        if (name.rfind(prefix, 0) == 0 && package.readBytes(name).find(text) != std::string::npos) {
            ++found;
        }
    }
    return found;
}

// The processes this test program started that are still there, zombies included: an office
// the window left behind would be one of them.
int childProcesses() {
    int children = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        const auto close = line.rfind(')');
        if (close == std::string::npos || line.size() < close + 2) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        children += parent == getpid() ? 1 : 0;
    }
    return children;
}

// Dialogs that also note how the window looks while each message is shown.
class WatchingDialogs : public folioset::testing::ScriptedDialogs {
  public:
    void message(const std::string& text) override {
        ScriptedDialogs::message(text);
        if (whileShown) {
            whileShown();
        }
    }
    std::function<void()> whileShown;
};

} // namespace

class ApplyTest : public QObject {
    Q_OBJECT

  private:
    void openWindow(const folioset::testing::FixedProcesses& processes) {
        folder_ = folioset::testing::programFolder();
        QVERIFY(folder_ != nullptr);
        form_ = folioset::testing::showWindow(folder_->path(), [&](auto& services) {
            services.dialogs = dialogs_.get();
            services.processes = &processes;
            services.stateFolder = (documents_->path() / "state").string();
        });
        QVERIFY(form_ != nullptr);
        dialogs_->whileShown = [this] {
            lookWhileShown_.emplace_back(form_->MousePointer(), form_->ProgressBar1().value());
        };
    }

    fs::path copyOf(const char* name, const char* as) {
        const fs::path target = documents_->path() / as;
        fs::copy_file(folioset::testing::documentPath(name), target);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        return target;
    }

    void clickApply() { QTest::mouseClick(&form_->Check7(), Qt::LeftButton); }

    const folioset::testing::FixedProcesses noneRunning_;
    std::unique_ptr<WatchingDialogs> dialogs_;
    std::vector<std::pair<MousePointerValue, int>> lookWhileShown_;
    std::unique_ptr<folioset::testing::TempDir> documents_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Form1> form_;

  private slots:
    void init() {
        documents_ = std::make_unique<folioset::testing::TempDir>();
        dialogs_ = std::make_unique<WatchingDialogs>();
        lookWhileShown_.clear();
    }

    void cleanup() {
        form_.reset();
        folder_.reset();
        dialogs_.reset();
        documents_.reset();
    }

    // Both listed documents get the header in place of theirs and the footer text appended;
    // the bar stands at 67 then 100, and "Done." shows over the hourglass and a full bar.
    void appliesBothSidesToEveryListedDocument() {
        openWindow(noneRunning_);
        const fs::path first = copyOf(kFirst, "first.docx");
        const fs::path second = copyOf(kSecond, "second one.docx");
        form_->AddDocumentToList(first.string());
        form_->AddDocumentToList(second.string());
        form_->Option2().setChecked(true);
        form_->Text1().setPlainText(QStringLiteral("FoliosetHeaderMark"));
        form_->Text2().setPlainText(QStringLiteral("FoliosetFooterMark"));
        QSignalSpy progress(&form_->ProgressBar1(), &QProgressBar::valueChanged);

        clickApply();

        QCOMPARE(dialogs_->shown, std::vector<std::string>{"message: Done."});
        QCOMPARE(lookWhileShown_.size(), std::size_t{1});
        QCOMPARE(lookWhileShown_[0].first, vbHourglass);
        QCOMPARE(lookWhileShown_[0].second, 100);
        QList<int> values;
        for (const QList<QVariant>& change : progress) {
            values << change.at(0).toInt();
        }
        QCOMPARE(values, (QList<int>{67, 100, 0}));
        QCOMPARE(form_->MousePointer(), vbDefault);
        QCOMPARE(form_->Check7().Value(), 0);
        for (const fs::path& document : {first, second}) {
            QCOMPARE(partsHolding(document, "word/header", "FoliosetHeaderMark"), 1);
            QCOMPARE(partsHolding(document, "word/footer", "FoliosetFooterMark"), 1);
        }
        // The window's run keeps its way back as the command line's does.
        const auto runs = folioset::journal::keptRuns((documents_->path() / "state").string());
        QCOMPARE(runs.size(), std::size_t{1});
        QCOMPARE(runs[0].program, std::string("folioset"));
        QCOMPARE(runs[0].documents, 2);
        QCOMPARE(runs[0].options, std::string("--header-replace FoliosetHeaderMark "
                                              "--footer-append FoliosetFooterMark"));
    }

    // The run stops at a file that is no document: one message names it and says why, no
    // "Done."; the document before it is done, the one after it untouched, the window idle.
    void aFailingDocumentIsReportedOnceAndEndsTheRun() {
        openWindow(noneRunning_);
        const fs::path first = copyOf(kFirst, "first.docx");
        const fs::path bad = copyOf(kBad, "empty.docx");
        const fs::path third = copyOf(kSecond, "third.docx");
        const std::string thirdBefore = folioset::testing::readFile(third);
        for (const fs::path& document : {first, bad, third}) {
            form_->AddDocumentToList(document.string());
        }
        form_->Text2().setPlainText(QStringLiteral("FoliosetFooterMark"));

        clickApply();

        QCOMPARE(dialogs_->shown.size(), std::size_t{1});
        const std::string& shown = dialogs_->shown[0];
        QVERIFY2(shown.rfind("message: " + bad.string() + ": ", 0) == 0, shown.c_str());
        QVERIFY(shown.size() > ("message: " + bad.string() + ": ").size() + 10);
        // What the run had done, so that nobody applies the same text twice.
        QVERIFY2(shown.ends_with(".\n\nThe run stopped at document 2 of 3: document 1 was "
                                 "changed, document 3 was not touched. Document 2 was not "
                                 "changed."),
                 shown.c_str());
        QCOMPARE(partsHolding(first, "word/footer", "FoliosetFooterMark"), 1);
        QCOMPARE(folioset::testing::readFile(third), thirdBefore);
        QCOMPARE(form_->MousePointer(), vbDefault);
        QCOMPARE(form_->ProgressBar1().value(), 0);
    }

    // A list that mixes formats: the Word 97-2003 document and the RTF file are edited
    // through LibreOffice in list order, each kept in its own format, and the run says "Done.".
    // The office the run started is gone once the run has ended, with the window still open.
    void aMixedListIsDoneEachInItsOwnFormat() {
        openWindow(noneRunning_);
        const fs::path legacy = copyOf("bad/made__legacy-doc-renamed.docx", "legacy.doc");
        const fs::path first = copyOf(kFirst, "first.docx");
        const fs::path rtf = copyOf("bad/made__rtf-renamed.docx", "letter.rtf");
        const std::string legacyBefore = folioset::testing::readFile(legacy);
        const std::string rtfBefore = folioset::testing::readFile(rtf);
        for (const fs::path& document : {legacy, first, rtf}) {
            form_->AddDocumentToList(document.string());
        }
        form_->Text2().setPlainText(QStringLiteral("FoliosetFooterMark"));

        clickApply();

        QCOMPARE(dialogs_->shown, std::vector<std::string>{"message: Done."});
        QCOMPARE(partsHolding(first, "word/footer", "FoliosetFooterMark"), 1);
        QVERIFY(folioset::testing::readFile(legacy) != legacyBefore);
        QVERIFY(folioset::testing::readFile(rtf) != rtfBefore);
        QVERIFY(folioset::docx::detectFileFormat(legacy.string()) ==
                folioset::docx::FileFormat::Word97);
        QVERIFY(folioset::docx::detectFileFormat(rtf.string()) == folioset::docx::FileFormat::Rtf);
        QCOMPARE(childProcesses(), 0);
    }

    // A run that stops at a bad file after the office started ends that office too, and the
    // next run starts its own.
    void aFailedRunEndsItsOfficeAndTheNextRunStartsOne() {
        openWindow(noneRunning_);
        const fs::path legacy = copyOf("bad/made__legacy-doc-renamed.docx", "legacy.doc");
        const fs::path bad = copyOf(kBad, "empty.docx");
        form_->AddDocumentToList(legacy.string());
        form_->AddDocumentToList(bad.string());
        form_->Text2().setPlainText(QStringLiteral("FoliosetFooterMark"));

        clickApply();

        QCOMPARE(dialogs_->shown.size(), std::size_t{1});
        QVERIFY(dialogs_->shown[0].rfind("message: " + bad.string() + ": ", 0) == 0);
        QCOMPARE(childProcesses(), 0);

        const std::string once = folioset::testing::readFile(legacy);
        form_->ListView1().clear();
        form_->AddDocumentToList(legacy.string());
        clickApply();

        QCOMPARE(dialogs_->shown.back(), std::string("message: Done."));
        QVERIFY(folioset::testing::readFile(legacy) != once);
        QCOMPARE(childProcesses(), 0);
    }

    // A save's note (here: the document has another hard-linked name, which keeps the old
    // content) waits for the end of the run instead of stopping it at every such document: one
    // box after "Done." names each document with its note, ten at most.
    void notesAboutSavedDocumentsComeInOneBoxAfterTheRun() {
        openWindow(noneRunning_);
        form_->Text2().setPlainText(QStringLiteral("FoliosetFooterMark"));
        const std::string linked = ": the document has other names (hard links), which keep the "
                                   "old content; only this name shows the edit.";
        for (const int count : {1, 12}) {
            dialogs_->shown.clear();
            form_->ListView1().clear();
            std::string expected = count == 1 ? "message: A note about a saved document:"
                                              : "message: 12 notes about the saved documents:";
            for (int i = 1; i <= count; ++i) {
                const std::string name = std::to_string(count) + "-" + std::to_string(i);
                const fs::path document = copyOf(kSecond, (name + ".docx").c_str());
                fs::create_hard_link(document, documents_->path() / (name + " linked.docx"));
                form_->AddDocumentToList(document.string());
                expected += i <= 10 ? "\n" + document.string() + linked : "";
            }
            expected += count == 12 ? "\nAnd 2 more notes." : "";

            clickApply();

            QCOMPARE(dialogs_->shown, (std::vector<std::string>{"message: Done.", expected}));
            QCOMPARE(form_->MousePointer(), vbDefault);
        }
    }

    // More documents than one batch: the first batches commit while the window goes on with the
    // next documents. The bar still only grows, to 100, "Done." still shows over the hourglass
    // once every document is edited, and the run keeps each document's way back.
    void aListLongerThanABatchIsDoneAsOne() {
        openWindow(noneRunning_);
        constexpr int kDocuments = 70;
        std::vector<fs::path> documents;
        for (int i = 1; i <= kDocuments; ++i) {
            documents.push_back(copyOf(kSecond, ("d" + std::to_string(i) + ".docx").c_str()));
            form_->AddDocumentToList(documents.back().string());
        }
        form_->Text2().setPlainText(QStringLiteral("FoliosetFooterMark"));
        QSignalSpy progress(&form_->ProgressBar1(), &QProgressBar::valueChanged);

        clickApply();

        QCOMPARE(dialogs_->shown, std::vector<std::string>{"message: Done."});
        QCOMPARE(lookWhileShown_.size(), std::size_t{1});
        QCOMPARE(lookWhileShown_[0].first, vbHourglass);
        QCOMPARE(lookWhileShown_[0].second, 100);
        int last = 0;
        for (int i = 0; i + 1 < progress.size(); ++i) {
            const int value = progress.at(i).at(0).toInt();
            QVERIFY(value >= last);
            last = value;
        }
        QCOMPARE(last, 100);
        QCOMPARE(form_->MousePointer(), vbDefault);
        for (const fs::path& document : documents) {
            QCOMPARE(partsHolding(document, "word/footer", "FoliosetFooterMark"), 1);
        }
        const auto runs = folioset::journal::keptRuns((documents_->path() / "state").string());
        QCOMPARE(runs.size(), std::size_t{1});
        QCOMPARE(runs[0].documents, kDocuments);
    }

    // Declining at the word processor question touches nothing and says nothing more.
    void decliningTheQuestionTouchesNothing() {
        const folioset::testing::FixedProcesses running(std::vector<ProcessInfo>{
            {"soffice.bin", {"/usr/lib/libreoffice/program/soffice.bin"}}});
        openWindow(running);
        const fs::path first = copyOf(kFirst, "first.docx");
        const std::string before = folioset::testing::readFile(first);
        form_->AddDocumentToList(first.string());
        dialogs_->nextYesNo(false);

        clickApply();

        QCOMPARE(dialogs_->shown.size(), std::size_t{1});
        QVERIFY(dialogs_->shown[0].rfind("question: Word may be open.", 0) == 0);
        QCOMPARE(folioset::testing::readFile(first), before);
        QCOMPARE(form_->MousePointer(), vbDefault);
        QCOMPARE(form_->ProgressBar1().value(), 0);
    }
};

QTEST_MAIN(ApplyTest)
#include "ApplyTest.moc"
