/*
 * Tests how Form1 starts up. Each test builds the window's services with windowServices from a
 * temporary folder, then calls Form_Load. The second argument of windowServices, where given,
 * collects the addresses that get opened, and the third is the fixed random draw. The stepDone
 * callback lets one test check, after each StartupStep, that the effects of the steps before it
 * are present and later ones are not. Other tests check the final values, the centring arithmetic
 * in twips, how the mouse icon loads from the folder, and that dialogs go through replaceable
 * services. init sets a grey palette base before each test, so the progress bar's own white base
 * can be told apart.
 */
#include "app/Form1.h"
#include "app/HomePage.h"

#include "ScriptedDialogs.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

using folioset::app::Form1;
using folioset::app::StartupStep;

namespace {

// Gives a readable label for each step in the recorded rows; "?" is only returned for a value
// outside the listed enumerators.
const char* stepName(StartupStep step) {
    switch (step) {
    case StartupStep::CenterForm:
        return "CenterForm";
    case StartupStep::MouseIcon:
        return "MouseIcon";
    case StartupStep::HomePage:
        return "HomePage";
    case StartupStep::Caption:
        return "Caption";
    case StartupStep::ListColumns:
        return "ListColumns";
    case StartupStep::ProgressBarColour:
        return "ProgressBarColour";
    }
    return "?";
}

// A text box colour that is not white, so that the progress bar's change shows.
void useGreySystemBase() {
    // Changing the application palette affects every widget made afterwards, which is why this
    // runs before each Form1 is built.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, QColor(0xF0, 0xF0, 0xE0));
    QApplication::setPalette(palette);
}

} // namespace

class Form1StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { useGreySystemBase(); }

    // After each step, the window shows that step and the ones before it, and none after.
    void stepsRunInOrder() {
        QTemporaryDir folder;
        QVERIFY(folioset::testing::copyResource(QStringLiteral("HAND-M.CUR"), folder.path()));
        std::vector<std::string> opened;
        // A draw of 0.065 gives ticket 7 (floor of 6.5, plus 1), so the home page is opened during
        // the HomePage step.
        auto services = folioset::testing::windowServices(folder.path(), &opened, 0.065);
        QStringList seen;
        Form1* observed = nullptr;
        // The callback dereferences observed, which is only assigned after the constructor
        // returns. This relies on steps being reported from Form_Load alone.
        services.stepDone = [&](StartupStep step) {
            const Form1& form = *observed;
            seen << QStringLiteral("%1 centred=%2 icon=%3 opened=%4 title='%5' columns=%6 "
                                   "white=%7")
                        .arg(QString::fromLatin1(stepName(step)))
                        .arg(form.Left() != 0.0F && form.Top() != 0.0F ? 1 : 0)
                        .arg(form.MouseIcon().has_value() ? 1 : 0)
                        .arg(static_cast<int>(opened.size()))
                        .arg(form.windowTitle())
                        .arg(form.ListView1().columnCount())
                        .arg(form.ProgressBar1().palette().color(QPalette::Base) ==
                                     QColor(Qt::white)
                                 ? 1
                                 : 0);
        };
        Form1 form(services);
        observed = &form;
        // Form_Load runs every step without showing the window, and the window stays hidden
        // afterwards.
        QVERIFY(!form.isVisible());
        form.Form_Load();

        // Each row adds exactly one change to the row before it, so any step that runs early, late
        // or twice breaks the comparison.
        const QStringList expected = {
            "CenterForm centred=1 icon=0 opened=0 title='' columns=0 white=0",
            "MouseIcon centred=1 icon=1 opened=0 title='' columns=0 white=0",
            "HomePage centred=1 icon=1 opened=1 title='' columns=0 white=0",
            "Caption centred=1 icon=1 opened=1 title='Folioset' columns=0 white=0",
            "ListColumns centred=1 icon=1 opened=1 title='Folioset' columns=1 white=0",
            "ProgressBarColour centred=1 icon=1 opened=1 title='Folioset' columns=1 white=1",
        };
        QCOMPARE(seen, expected);
        QVERIFY(!form.isVisible());
    }

    // Draws map through floor(100·draw)+1. 0.06 gives 7, 0.07 gives 8, 0.0 gives 1 and 0.995 gives
    // floor(99.5)+1 = 100. Only the first row opens the page.
    void homePageOpensOnTicketSevenOnly_data() {
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("opened");
        QTest::newRow("ticket 7") << 0.06 << 1;
        QTest::newRow("ticket 8") << 0.07 << 0;
        QTest::newRow("ticket 1") << 0.0 << 0;
        QTest::newRow("ticket 100") << 0.995 << 0;
    }

    void homePageOpensOnTicketSevenOnly() {
        QFETCH(double, draw);
        QFETCH(int, opened);
        QTemporaryDir folder;
        std::vector<std::string> pages;
        Form1 form(folioset::testing::windowServices(folder.path(), &pages, draw));
        form.Form_Load();
        QCOMPARE(static_cast<int>(pages.size()), opened);
        if (opened == 1) {
            QCOMPARE(pages.front(), std::string(folioset::app::kHomePageAddress));
        }
        // The caption is set whatever the draw, so a draw that opens nothing must not stop the
        // later steps.
        QCOMPARE(form.windowTitle(), QStringLiteral("Folioset"));
    }

    void valuesAfterStartUp() {
        QTemporaryDir folder;
        Form1 form(folioset::testing::windowServices(folder.path()));
        form.Form_Load();
        QCOMPARE(form.windowTitle(), QStringLiteral("Folioset"));
        QCOMPARE(form.ListView1().columnCount(), 1);
        QCOMPARE(form.ListView1().headerItem()->text(0), QStringLiteral("Word File(s)"));
        // The width is only pinned at 96 dpi: 5500 × 96 / 1440 = 366.67, which rounds to 367
        // pixels.
        if (form.logicalDpiX() == 96) {
            // 5500 twips
            QCOMPARE(form.ListView1().columnWidth(0), 367);
        }
        QCOMPARE(form.ListView1().topLevelItemCount(), 0);
        QCOMPARE(form.ProgressBar1().palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(form.ProgressBar1().value(), 0);
        // Start-up leaves the pointer at its default even when a mouse icon was loaded.
        QCOMPARE(form.MousePointer(), folioset::app::vbDefault);
        QVERIFY(form.Option1().isChecked());
        QVERIFY(form.Option3().isChecked());
    }

    // Left and Top hold the unrounded halves of the differences, in twips; the window stands
    // at the nearest pixel.
    void centresOnThePrimaryScreen() {
        QTemporaryDir folder;
        Form1 form(folioset::testing::windowServices(folder.path()));
        form.Form_Load();
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen != nullptr);
        const double dpiX = screen->logicalDotsPerInchX();
        const double dpiY = screen->logicalDotsPerInchY();
        // There are 1440 twips to an inch. With a 1920-pixel screen and an 800-pixel frame at 96
        // dpi, the twips are 28800 and 12000, so Left = 8400 and x = 8400 × 96 / 1440 = 560.
        const auto twips = [](int pixels, double dpi) {
            return static_cast<float>(pixels * 1440.0 / dpi);
        };
        // The frame geometry includes the window decoration, so the form is centred by its outer
        // size.
        const QRect frame = form.frameGeometry();
        QCOMPARE(form.Left(),
                 (twips(screen->geometry().width(), dpiX) - twips(frame.width(), dpiX)) / 2.0F);
        QCOMPARE(form.Top(),
                 (twips(screen->geometry().height(), dpiY) - twips(frame.height(), dpiY)) / 2.0F);
        QCOMPARE(form.x(), qRound(static_cast<double>(form.Left()) * dpiX / 1440.0));
        QCOMPARE(form.y(), qRound(static_cast<double>(form.Top()) * dpiY / 1440.0));
    }

    // Four set-ups of the folder: the real cursor file, no file, a short non-cursor file under the
    // cursor's name, and a folder under that name.
    void mouseIcon_data() {
        QTest::addColumn<QString>("beside");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("the hand beside the program") << "hand" << true;
        QTest::newRow("nothing beside the program") << "nothing" << false;
        QTest::newRow("a file that is no cursor") << "garbage" << false;
        QTest::newRow("a folder of that name") << "folder" << false;
    }

    // Start-up completes whatever lies beside the program; only a readable cursor becomes the
    // icon, and the pointer is not touched.
    void mouseIcon() {
        QFETCH(QString, beside);
        QFETCH(bool, loaded);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("HAND-M.CUR"));
        if (beside == QStringLiteral("hand")) {
            QVERIFY(folioset::testing::copyResource(QStringLiteral("HAND-M.CUR"), folder.path()));
        } else if (beside == QStringLiteral("garbage")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\0\0\2\0\1\0 this is not a cursor", 28);
        } else if (beside == QStringLiteral("folder")) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("HAND-M.CUR")));
        }
        Form1 form(folioset::testing::windowServices(folder.path()));
        form.Form_Load();
        // A load failure in any form only leaves the icon empty; the later steps still give the
        // caption and the column.
        QCOMPARE(form.MouseIcon().has_value(), loaded);
        QCOMPARE(form.MousePointer(), folioset::app::vbDefault);
        QCOMPARE(form.windowTitle(), QStringLiteral("Folioset"));
        QCOMPARE(form.ListView1().columnCount(), 1);
        if (loaded) {
            // A cursor loaded from a file is a bitmap cursor, not one of Qt's standard shapes.
            QCOMPARE(form.MouseIcon()->shape(), Qt::BitmapCursor);
            // The tip of the pointing finger.
            QCOMPARE(form.MouseIcon()->hotSpot(), QPoint(10, 1));
        }
    }

    // The build puts the pointer files beside its programs, as the installation does.
    void theBuiltProgramFindsItsHand() {
        // Uses the test program's own folder, so the build must copy HAND-M.CUR and drag.ico
        // there.
        auto services = folioset::testing::windowServices(QCoreApplication::applicationDirPath());
        Form1 form(services);
        form.Form_Load();
        QVERIFY(form.MouseIcon().has_value());
        QVERIFY(
            QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/drag.ico")));
    }

    // Handlers reach their dialogs through the window, so tests can answer them.
    void dialogsCanBeReplaced() {
        QTemporaryDir folder;
        folioset::testing::ScriptedDialogs dialogs;
        auto services = folioset::testing::windowServices(folder.path());
        // Replacing the dialogs before constructing the window makes the form's dialogs() return
        // the scripted object.
        services.dialogs = &dialogs;
        Form1 form(services);
        form.Form_Load();
        // Queues the answer for the next yes/no question. ScriptedDialogs records each dialog as
        // "kind: text" in shown.
        dialogs.nextYesNo(false);
        QVERIFY(!form.dialogs().askYesNo("Word may be open."));
        form.dialogs().message("Done.");
        QCOMPARE(dialogs.shown,
                 std::vector<std::string>({"question: Word may be open.", "message: Done."}));
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in order. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(Form1StartupTest)
#include "Form1StartupTest.moc"
