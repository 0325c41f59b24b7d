#include "app/Form1.h"
#include "app/PictureButton.h"

#include "ScriptedDialogs.h"
#include "WindowTestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using folioset::app::Form1;
using folioset::headerfooter::HeaderFooterAction;
using folioset::headerfooter::HeaderFooterSide;
using Texts = std::vector<std::string>;

Q_DECLARE_METATYPE(Texts)

class FileButtonsTest : public QObject {
    Q_OBJECT

  private:
    void openWindow() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        dialogs_ = std::make_unique<folioset::testing::ScriptedDialogs>();
        auto services = folioset::testing::windowServices(folder_->path());
        services.dialogs = dialogs_.get();
        form_ = std::make_unique<Form1>(services);
        form_->Form_Load();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    Texts texts() const {
        Texts all;
        for (int i = 1; i <= form_->ListItems().count(); ++i) {
            all.push_back(form_->ListItems().text(i));
        }
        return all;
    }

  private slots:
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
        QTest::mouseClick(&form_->Check3(), Qt::LeftButton);
        QCOMPARE(texts(), after);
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
        dialogs_->nextFiles({"/src/header source.docx"});
        QTest::mouseClick(&form_->Check1(), Qt::LeftButton);
        QCOMPARE(form_->Text3().text(), QStringLiteral("/src/header source.docx"));
        QCOMPARE(form_->Text4().text(), QString());
        QVERIFY(form_->Option1().isChecked());
        QVERIFY(!form_->Option5().isChecked());

        dialogs_->nextFiles({"/src/footer.docx"});
        QTest::mouseClick(&form_->Check2(), Qt::LeftButton);
        QCOMPARE(form_->Text4().text(), QStringLiteral("/src/footer.docx"));
        QCOMPARE(form_->Text3().text(), QStringLiteral("/src/header source.docx"));

        dialogs_->nextFiles({});
        QTest::mouseClick(&form_->Check1(), Qt::LeftButton);
        QCOMPARE(form_->Text3().text(), QStringLiteral("/src/header source.docx"));

        QCOMPARE(dialogs_->openRequests.size(), std::size_t{3});
        for (const auto& request : dialogs_->openRequests) {
            QCOMPARE(request.title, std::string("Browse to Word File"));
            QVERIFY(!request.multiSelect);
        }
    }

    void optionsFollowTheControls() {
        openWindow();
        QCOMPARE(form_->headerSide(), (HeaderFooterSide{HeaderFooterAction::Append, "", ""}));
        QCOMPARE(form_->footerSide(), (HeaderFooterSide{HeaderFooterAction::Append, "", ""}));

        form_->Text1().setPlainText(QStringLiteral("first line\nsecond\u00a0line "));
        form_->Text3().setText(QStringLiteral("/src/h.docx"));
        form_->Option2().setChecked(true);
        QCOMPARE(form_->headerSide(), (HeaderFooterSide{HeaderFooterAction::Replace,
                                                        "first line\r\nsecond\u00a0line ", ""}));
        form_->Option5().setChecked(true);
        QCOMPARE(form_->headerSide(),
                 (HeaderFooterSide{HeaderFooterAction::UseFromFile, "", "/src/h.docx"}));
        form_->Option1().setChecked(true);
        QCOMPARE(form_->headerSide(), (HeaderFooterSide{HeaderFooterAction::Append,
                                                        "first line\r\nsecond\u00a0line ", ""}));
        QCOMPARE(form_->footerSide(), (HeaderFooterSide{HeaderFooterAction::Append, "", ""}));

        form_->Text4().setText(QStringLiteral("/src/f.docx"));
        form_->Option6().setChecked(true);
        QCOMPARE(form_->footerSide(),
                 (HeaderFooterSide{HeaderFooterAction::UseFromFile, "", "/src/f.docx"}));
        QVERIFY(form_->Option1().isChecked());
    }

  private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<folioset::testing::ScriptedDialogs> dialogs_;
    std::unique_ptr<Form1> form_;
};

QTEST_MAIN(FileButtonsTest)
#include "FileButtonsTest.moc"
