/*
 * Checks the window's file buttons and header/footer options against scripted dialogs that stand
 * in place of real ones. openWindow puts a ScriptedDialogs object into the window's services
 * before the window is built. Each test queues answers with nextFiles, nextPrompt or nextFolder,
 * clicks a picture button, and then inspects the list, the text boxes, the recorded openRequests
 * and the shown log of every dialog in order. headerSide and footerSide are read back to see how
 * the radio buttons and text boxes turn into a HeaderFooterSide. Folder tests build real trees in
 * a QTemporaryDir so that the walk over the disk runs for real.
 */
#include "app/Form1.h"
#include "app/PictureButton.h"

#include "ScriptedDialogs.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using folioset::app::Form1;
using folioset::headerfooter::HeaderFooterAction;
using folioset::headerfooter::HeaderFooterSide;
using Texts = std::vector<std::string>;

// Lets Texts serve as a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(Texts)

class FileButtonsTest : public QObject {
    Q_OBJECT

  private:
    void openWindow() {
        folder_ = folioset::testing::programFolder();
        QVERIFY(folder_ != nullptr);
        // dialogs_ must exist before showWindow, because the lambda hands its raw pointer to the
        // services the window is built with.
        dialogs_ = std::make_unique<folioset::testing::ScriptedDialogs>();
        form_ = folioset::testing::showWindow(
            folder_->path(), [this](auto& services) { services.dialogs = dialogs_.get(); });
        QVERIFY(form_ != nullptr);
    }

    Texts texts() const {
        Texts all;
        for (int i = 1; i <= form_->ListItems().count(); ++i) {
            all.push_back(form_->ListItems().text(i));
        }
        return all;
    }

  private slots:
    // form_ goes first because its services hold a plain pointer to dialogs_; the folder goes
    // last.
    void cleanup() {
        form_.reset();
        dialogs_.reset();
        folder_.reset();
    }

    // Whatever the dialog gives is appended after the items already there, in its order.
    void addWordFilesAppendsTheChosenFiles_data() {
        QTest::addColumn<Texts>("chosen");
        QTest::addColumn<Texts>("after");
        QTest::newRow("cancel") << Texts{} << Texts{"/docs/a.doc"};
        QTest::newRow("one") << Texts{"/docs/new.doc"} << Texts{"/docs/a.doc", "/docs/new.doc"};
        QTest::newRow("several in name order")
            << Texts{"/docs/c.doc", "/docs/a.doc"}
            << Texts{"/docs/a.doc", "/docs/c.doc", "/docs/a.doc"};
        QTest::newRow("several at the root")
            << Texts{"/x.doc", "/y.txt"} << Texts{"/docs/a.doc", "/x.doc", "/y.txt"};
    }

    void addWordFilesAppendsTheChosenFiles() {
        QFETCH(Texts, chosen);
        QFETCH(Texts, after);
        openWindow();
        form_->AddDocumentToList("/docs/a.doc");
        dialogs_->nextFiles(chosen);
        // Check3 is the button captioned Add Word File(s).
        QTest::mouseClick(&form_->Check3(), Qt::LeftButton);
        QCOMPARE(texts(), after);
        // One open dialog per click, even when it is cancelled, with multi-select on and the
        // filter given as description|pattern pairs.
        QCOMPARE(dialogs_->openRequests.size(), std::size_t{1});
        QVERIFY(dialogs_->openRequests[0].multiSelect);
        QCOMPARE(dialogs_->openRequests[0].title,
                 std::string("Add File(s) - Hold Ctrl to select multiple files"));
        QCOMPARE(dialogs_->openRequests[0].filter,
                 std::string("Word Documents (*.do*)|*.do*|All Files (*.*)|*.*"));
    }

    // Each browse button writes its own box only, wholly, and leaves the selected option; a
    // cancelled dialog leaves the box as it was.
    void browseButtonsFillTheirOwnBox() {
        openWindow();
        form_->Text3().setText(QStringLiteral("typed by hand"));
        // The space inside the path checks that the box gets the answer unchanged, and that it
        // replaces the hand-typed text instead of adding to it.
        dialogs_->nextFiles({"/src/header source.docx"});
        QTest::mouseClick(&form_->Check1(), Qt::LeftButton);
        QCOMPARE(form_->Text3().text(), QStringLiteral("/src/header source.docx"));
        QCOMPARE(form_->Text4().text(), QString());
        // Choosing a header file does not move the header's choice to Option5; Option1 stays
        // checked.
        QVERIFY(form_->Option1().isChecked());
        QVERIFY(!form_->Option5().isChecked());

        dialogs_->nextFiles({"/src/footer.docx"});
        QTest::mouseClick(&form_->Check2(), Qt::LeftButton);
        QCOMPARE(form_->Text4().text(), QStringLiteral("/src/footer.docx"));
        QCOMPARE(form_->Text3().text(), QStringLiteral("/src/header source.docx"));

        // An empty answer stands for cancel, and Text3 keeps its previous path.
        dialogs_->nextFiles({});
        QTest::mouseClick(&form_->Check1(), Qt::LeftButton);
        QCOMPARE(form_->Text3().text(), QStringLiteral("/src/header source.docx"));

        // Three clicks give three requests, the cancelled one included, each with single
        // selection.
        QCOMPARE(dialogs_->openRequests.size(), std::size_t{3});
        for (const auto& request : dialogs_->openRequests) {
            QCOMPARE(request.title, std::string("Browse to Word File"));
            QVERIFY(!request.multiSelect);
        }
    }

    void optionsFollowTheControls() {
        openWindow();
        // With nothing typed, both sides start as Append with no text and no file, matching
        // Option1 and Option3 being checked at start.
        QCOMPARE(form_->headerSide(), (HeaderFooterSide{HeaderFooterAction::Append, "", ""}));
        QCOMPARE(form_->footerSide(), (HeaderFooterSide{HeaderFooterAction::Append, "", ""}));

        // Text1 holds a newline, a no-break space and a trailing space. The expected text shows
        // the newline becoming CR LF, while the no-break space and the trailing space pass through
        // untouched.
        form_->Text1().setPlainText(QStringLiteral("first line\nsecond\u00a0line "));
        form_->Text3().setText(QStringLiteral("/src/h.docx"));
        form_->Option2().setChecked(true);
        QCOMPARE(form_->headerSide(), (HeaderFooterSide{HeaderFooterAction::Replace,
                                                        "first line\r\nsecond\u00a0line ", ""}));
        // UseFromFile carries Text3's path and an empty text, so the typed header is left out of
        // the side while this option is chosen.
        form_->Option5().setChecked(true);
        QCOMPARE(form_->headerSide(),
                 (HeaderFooterSide{HeaderFooterAction::UseFromFile, "", "/src/h.docx"}));
        // Back on Append, the typed header returns: Text1 was kept, only left out of the
        // UseFromFile side.
        form_->Option1().setChecked(true);
        QCOMPARE(form_->headerSide(), (HeaderFooterSide{HeaderFooterAction::Append,
                                                        "first line\r\nsecond\u00a0line ", ""}));
        // Header choices leave footerSide at its default.
        QCOMPARE(form_->footerSide(), (HeaderFooterSide{HeaderFooterAction::Append, "", ""}));

        form_->Text4().setText(QStringLiteral("/src/f.docx"));
        form_->Option6().setChecked(true);
        QCOMPARE(form_->footerSide(),
                 (HeaderFooterSide{HeaderFooterAction::UseFromFile, "", "/src/f.docx"}));
        // The footer group is separate, so Option6 does not clear Option1.
        QVERIFY(form_->Option1().isChecked());
    }

    // The folder's own files first, then its subfolders', each as folder + "/" + name; names
    // beginning with "~" are left out. The hourglass shows during the walk only.
    void addFolderAddsTheMatchingFilesBelowIt() {
        openWindow();
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QDir root(tree.path());
        QVERIFY(root.mkpath(QStringLiteral("sub")));
        // ~$lock.doc matches the extension but starts with ~, notes.txt does not match, and
        // sub/c.doc tests the descent into subfolders.
        for (const char* name : {"b.doc", "a.docx", "~$lock.doc", "notes.txt", "sub/c.doc"}) {
            QFile file(root.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        form_->AddDocumentToList("/docs/first.doc");
        // The prompt answer is the extension without a dot; the logged prompt shows doc offered as
        // the default.
        dialogs_->nextPrompt("doc");
        dialogs_->nextFolder(tree.path().toStdString());
        QTest::mouseClick(&form_->Check6(), Qt::LeftButton);

        const std::string folder = tree.path().toStdString();
        // a.docx is listed under the answer doc, so the match is wider than the exact extension.
        // The root's files come in name order, before sub/c.doc.
        QCOMPARE(texts(), (Texts{"/docs/first.doc", folder + "/a.docx", folder + "/b.doc",
                                 folder + "/sub/c.doc"}));
        QCOMPARE(dialogs_->shown, (Texts{"prompt: Enter file extension to load: [doc]",
                                         "folder: Please select folder to add:"}));
        // Only the pointer's state after the walk is checked here.
        QCOMPARE(form_->MousePointer(), folioset::app::vbDefault);
    }

    // Cancelling the prompt never shows the folder picker; a folder that cannot be searched is
    // told in one message naming it, and the window is idle again.
    void addFolderStopsCleanly() {
        openWindow();
        // An empty prompt answer ends the action, so only the prompt is logged.
        dialogs_->nextPrompt("");
        QTest::mouseClick(&form_->Check6(), Qt::LeftButton);
        QCOMPARE(dialogs_->shown, Texts{"prompt: Enter file extension to load: [doc]"});

        QTemporaryDir tree;
        // A path inside a live temporary folder that was never created, so the picker hands back a
        // folder that does not exist.
        const std::string gone = tree.path().toStdString() + "/gone";
        dialogs_->nextPrompt("doc");
        dialogs_->nextFolder(gone);
        QTest::mouseClick(&form_->Check6(), Qt::LeftButton);
        // Four entries: the first run's prompt, then this run's prompt, its folder picker and one
        // message.
        QCOMPARE(dialogs_->shown.size(), std::size_t{4});
        // rfind from position 0 is a starts-with test, so the message must open with the folder
        // path; QVERIFY2 prints the whole entry on failure.
        QVERIFY2(dialogs_->shown[3].rfind("message: " + gone, 0) == 0, dialogs_->shown[3].c_str());
        QCOMPARE(form_->ListItems().count(), 0);
        QCOMPARE(form_->MousePointer(), folioset::app::vbDefault);
    }

    // A subfolder that vanishes while the documents are added costs only its own documents:
    // the others are listed, and one message names it once the walk is over.
    void addFolderPassesByAVanishedSubfolder() {
        openWindow();
        QTemporaryDir tree;
        const QDir root(tree.path());
        for (const char* name : {"a.doc", "gone/b.doc", "kept/c.doc"}) {
            QVERIFY(root.mkpath(QFileInfo(root.filePath(QString::fromLatin1(name))).path()));
            QFile file(root.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        bool removed = false;
        // removed guards a single deletion; removeRecursively returns true on success, so a failed
        // delete is tried again on the next insert.
        connect(form_->ListView1().model(), &QAbstractItemModel::rowsInserted, this, [&] {
            if (!removed) {
                removed = QDir(root.filePath(QStringLiteral("gone"))).removeRecursively();
            }
        });
        dialogs_->nextPrompt("doc");
        dialogs_->nextFolder(tree.path().toStdString());
        QTest::mouseClick(&form_->Check6(), Qt::LeftButton);

        const std::string folder = tree.path().toStdString();
        // a.doc, inserted first, sets off the removal. gone/b.doc is then missing when its folder
        // is searched, and kept/c.doc still follows.
        QCOMPARE(texts(), (Texts{folder + "/a.doc", folder + "/kept/c.doc"}));
        // Three entries: the prompt, the folder picker and the one message sent after the walk.
        QCOMPARE(dialogs_->shown.size(), std::size_t{3});
        QCOMPARE(dialogs_->shown[2],
                 "message: This folder could not be searched, so its documents were not "
                 "added:\n" +
                     folder +
                     "/gone: this folder does not exist, or it was removed while it was "
                     "searched.\nThe documents of every other folder were added.");
        QCOMPARE(form_->MousePointer(), folioset::app::vbDefault);
    }

  private:
    // Members are destroyed in reverse order, so form_ would also go before dialogs_ without
    // cleanup.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<folioset::testing::ScriptedDialogs> dialogs_;
    std::unique_ptr<Form1> form_;
};

QTEST_MAIN(FileButtonsTest)
#include "FileButtonsTest.moc"
