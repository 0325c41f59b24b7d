/*
 * Drives the real Qt dialogs behind QtDialogs. Each test arms whenShown and then calls a QtDialogs
 * method that blocks in a modal dialog. The poll copies the dialog's state into locals and closes
 * it, after which the test compares what was captured with what the method returned. The owner
 * widget is shown before every test and handed to QtDialogs. nameFilters is also checked on its
 * own, turning a string of name|pattern pairs into the names the file dialog lists.
 */
#include "app/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using folioset::app::OpenFileRequest;
using folioset::app::QtDialogs;

namespace {

// Runs `act` on the next modal dialog of type `Dialog` once it shows.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> act) {
    // The timer has no parent and deletes itself once it finds a dialog. It ticks every 5 ms
    // because the QtDialogs call blocks inside the dialog's own event loop, and that loop is what
    // keeps the timer running.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // activeModalWidget is null or of another type until the wanted dialog shows, so the cast
        // fails and polling goes on.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so act runs only once even though act may spin the event
            // loop itself, as the QTRY_ macros inside it do.
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start();
}

// QVERIFY fails the current test when the file cannot be created; the empty file is closed as it
// leaves scope.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Name and pattern pairs joined by |, the form nameFilters turns into the names the dialog lists.
const char* const kWordFilter = "Word Documents (*.do*)|*.do*|All Files (*.*)|*.*";

} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls init before every test, so each dialog has a visible owner window.
    void init() { owner_.show(); }

    void messageHasOkOnlyNoIconAndTheTitle() {
        QString title;
        QString text;
        // Starts at a value the dialog should not have, so the comparison also fails if the poll
        // never ran.
        QMessageBox::Icon icon = QMessageBox::Warning;
        QMessageBox::StandardButtons buttons;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            buttons = box.standardButtons();
            // Clicking Ok ends the modal loop so message returns and the comparisons below can
            // run.
            box.button(QMessageBox::Ok)->click();
        });
        dialogs_.message("Done.");
        QCOMPARE(title, QStringLiteral("Folioset"));
        QCOMPARE(text, QStringLiteral("Done."));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // A short text gives a box too narrow for its title bar, where the window manager cut the
    // title to "F...": the box leaves room for the title and the frame's icon and buttons.
    void boxIsWideEnoughForItsTitle() {
        int width = 0;
        int titleWidth = 0;
        int inch = 0;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            QFont bold = box.font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(box.windowTitle());
            // One inch in logical pixels is the room allowed for the frame's icon and buttons,
            // added to the bold width of the title.
            inch = box.logicalDpiX();
            width = box.width();
            box.button(QMessageBox::Ok)->click();
        });
        dialogs_.message("Done.");
        QVERIFY2(width >= titleWidth + inch, qPrintable(QString::number(width)));
    }

    void questionAnswersYesOrNo_data() {
        QTest::addColumn<int>("press");
        QTest::addColumn<bool>("answer");
        // Each row gives the button to press and the value askYesNo must then return.
        QTest::newRow("yes") << static_cast<int>(QMessageBox::Yes) << true;
        QTest::newRow("no") << static_cast<int>(QMessageBox::No) << false;
    }

    void questionAnswersYesOrNo() {
        QFETCH(int, press);
        QFETCH(bool, answer);
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QString title;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            buttons = box.standardButtons();
            icon = box.icon();
            title = box.windowTitle();
            // The int column is cast back to the standard button to click.
            box.button(static_cast<QMessageBox::StandardButton>(press))->click();
        });
        QCOMPARE(dialogs_.askYesNo("Word may be open. It is recommended that you close Word "
                                   "first."),
                 answer);
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(title, QStringLiteral("Folioset"));
    }

    void promptOffersItsDefault() {
        QString title;
        QString label;
        QString offered;
        whenShown<QInputDialog>([&](QInputDialog& dialog) {
            title = dialog.windowTitle();
            label = dialog.labelText();
            offered = dialog.textValue();
            // Replacing the offered text checks that prompt returns what the dialog holds when
            // accepted, not its default.
            dialog.setTextValue(QStringLiteral("docx"));
            dialog.accept();
        });
        QCOMPARE(dialogs_.prompt("Enter file extension to load:", "doc"), std::string("docx"));
        QCOMPARE(title, QStringLiteral("Folioset"));
        QCOMPARE(label, QStringLiteral("Enter file extension to load:"));
        QCOMPARE(offered, QStringLiteral("doc"));
    }

    void cancelledPromptIsEmpty() {
        // Rejecting must give an empty string, not the offered default "doc".
        whenShown<QInputDialog>([](QInputDialog& dialog) { dialog.reject(); });
        QCOMPARE(dialogs_.prompt("Enter file extension to load:", "doc"), std::string());
    }

    void openFilesGivesEveryChosenFile() {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        touch(dir.filePath(QStringLiteral("a.docx")));
        touch(dir.filePath(QStringLiteral("b.doc")));
        QString title;
        QStringList filters;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            filters = dialog.nameFilters();
            dialog.setDirectory(folder.path());
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            // Both names are typed quoted and separated by a space into the file name box, found
            // by its object name, so both files in the folder are chosen.
            name->setText(QStringLiteral("\"a.docx\" \"b.doc\""));
            // QFileDialog's accept is not public, so it is called through QDialog; the virtual
            // call still reaches the file dialog's own accept.
            static_cast<QDialog&>(dialog).accept();
        });
        const std::vector<std::string> chosen = dialogs_.openFiles(
            {"Add File(s) - Hold Ctrl to select multiple files", kWordFilter, true});
        const std::vector<std::string> expected = {
            dir.filePath(QStringLiteral("a.docx")).toStdString(),
            dir.filePath(QStringLiteral("b.doc")).toStdString()};
        QCOMPARE(chosen, expected);
        QCOMPARE(title, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
        // The All Files pattern *.* is listed as *, which is what lets
        // allFilesShowsNamesWithoutADot see README.
        QCOMPARE(filters, QStringList({"Word Documents (*.do*)", "All Files (*)"}));
    }

    // A name typed for a file that is not there is added all the same, alone or among others,
    // with the Enter key as a user confirms it.
    void openFilesTakesTypedNamesOfMissingFiles_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // Each row gives the text typed and the names expected back, relative to the temporary
        // folder; only a.docx exists there.
        QTest::newRow("one missing") << "new.docx" << QStringList{"new.docx"};
        QTest::newRow("a missing one among others")
            << "\"a.docx\" \"new.docx\"" << QStringList{"a.docx", "new.docx"};
    }

    void openFilesTakesTypedNamesOfMissingFiles() {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        const QDir dir(folder.path());
        touch(dir.filePath(QStringLiteral("a.docx")));
        bool refused = false;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            dialog.setDirectory(folder.path());
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            // Typed as a user types, into the box that has the focus.
            dialog.activateWindow();
            name->setFocus();
            // Waits, running events, until the box really has the focus, so the key press goes
            // where a user's would.
            QTRY_VERIFY(name->hasFocus());
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
            // A dialog still visible after Return has refused the name; rejecting it lets
            // openFiles return, and the flag reports the refusal.
            if (dialog.isVisible()) {
                refused = true;
                dialog.reject();
            }
        });
        const std::vector<std::string> chosen = dialogs_.openFiles(
            {"Add File(s) - Hold Ctrl to select multiple files", kWordFilter, true});
        QVERIFY2(!refused, "the dialog refused the name");
        std::vector<std::string> paths;
        for (const QString& file : expected) {
            paths.push_back(dir.filePath(file).toStdString());
        }
        QCOMPARE(chosen, paths);
    }

    // "All Files" shows every file, names without a dot among them.
    void allFilesShowsNamesWithoutADot() {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        touch(dir.filePath(QStringLiteral("a.docx")));
        touch(dir.filePath(QStringLiteral("README")));
        QStringList shown;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            dialog.setDirectory(folder.path());
            // The last name filter is All Files.
            dialog.selectNameFilter(dialog.nameFilters().last());
            auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(view != nullptr);
            const auto names = [view] {
                QStringList all;
                // Rows under the view's root index are the entries of the folder shown.
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                    all << view->model()->index(row, 0, view->rootIndex()).data().toString();
                }
                all.sort();
                return all;
            };
            // The file model fills in asynchronously, so the count is awaited before the names are
            // read.
            QTRY_COMPARE(names().size(), 2);
            shown = names();
            dialog.reject();
        });
        dialogs_.openFiles({"Add File(s) - Hold Ctrl to select multiple files", kWordFilter, true});
        // Sorting is case sensitive by default, so README comes before a.docx, because 'R' sorts
        // before 'a'.
        QCOMPARE(shown, QStringList({"README", "a.docx"}));
    }

    void cancelledOpenFilesIsEmpty() {
        whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        // Single-select mode: a cancelled dialog must still give an empty list.
        QVERIFY(dialogs_.openFiles({"Browse to Word File", kWordFilter, false}).empty());
    }

    void folderPickerGivesTheFolder() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("reports")));
        const QString reports = QDir(folder.path()).filePath(QStringLiteral("reports"));
        QString title;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            // Accepting with the directory set to reports picks that folder, the path
            // browseForFolder must return.
            dialog.setDirectory(reports);
            static_cast<QDialog&>(dialog).accept();
        });
        QCOMPARE(dialogs_.browseForFolder("Please select folder to add:"), reports.toStdString());
        QCOMPARE(title, QStringLiteral("Please select folder to add:"));
    }

    void cancelledFolderPickerIsEmpty() {
        whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        QCOMPARE(dialogs_.browseForFolder("Please select folder to add:"), std::string());
    }

    void nameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("names that show their pattern")
            << kWordFilter << QStringList({"Word Documents (*.do*)", "All Files (*)"});
        // Patterns separated by ; are joined with spaces inside brackets, so
        // "Documents|*.docx;*.docm" becomes "Documents (*.docx *.docm)".
        QTest::newRow("a name without its pattern")
            << "Documents|*.docx;*.docm" << QStringList({"Documents (*.docx *.docm)"});
        // The pattern after | wins over the one in the name's brackets: *.doc is replaced by
        // *.do*.
        QTest::newRow("a name whose brackets say otherwise")
            << "Word (*.doc)|*.do*" << QStringList({"Word (*.do*)"});
        // Text with no | gives no filter at all.
        QTest::newRow("a name without a pattern") << "Word Documents" << QStringList();
    }

    // The dialog takes its patterns from the brackets of each name.
    void nameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(folioset::app::nameFilters(filter.toStdString()), expected);
    }

  private:
    // Declared before dialogs_, so it is built first and destroyed after it.
    QWidget owner_;
    QtDialogs dialogs_{&owner_};
};

QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
