/*
 * Tests PictureButton's click protocol. A user click or space bar press sets Value to 1, then back
 * to 0, raising Click each time. The action runs once, after the button is back up. Setting Value
 * to 0 from code raises Click but runs no action. The last test clicks each of the window's
 * picture buttons with scripted dialogs, a scripted empty file list, an empty prompt and no
 * running processes, and checks that each click shows exactly one dialog.
 */
#include "app/PictureButton.h"
#include "app/Form1.h"

#include "ScriptedDialogs.h"
#include "WindowTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using folioset::app::Form1;
using folioset::app::PictureButton;

class PictureButtonTest : public QObject {
    Q_OBJECT

  private slots:
    // One user click: Click is raised twice (the click, then the set back to 0), the action
    // runs once, and the button is already up when it runs.
    void clickActsOnceWithTheButtonUp_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("space bar") << "space";
    }

    void clickActsOnceWithTheButtonUp() {
        QFETCH(QString, how);
        PictureButton button;
        button.resize(137, 73);
        button.show();
        // Mouse and key events only reach the button once its window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        std::vector<int> valuesSeen;
        // The action reads Value when it runs, which shows the state the button is in at that
        // moment.
        button.setAction([&] { valuesSeen.push_back(button.Value()); });
        QSignalSpy clicks(&button, &PictureButton::Click);

        if (how == QStringLiteral("mouse")) {
            QTest::mouseClick(&button, Qt::LeftButton);
        } else {
            button.setFocus();
            QTest::keyClick(&button, Qt::Key_Space);
        }

        QCOMPARE(valuesSeen, std::vector<int>{0});
        QCOMPARE(button.Value(), 0);
        QVERIFY(!button.isDown());
        QCOMPARE(clicks.count(), 2);
    }

    void everyClickActsAgain() {
        PictureButton button;
        button.resize(137, 73);
        button.show();
        int actions = 0;
        button.setAction([&] { ++actions; });
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(&button, Qt::LeftButton);
        }
        QCOMPARE(actions, 3);
        QCOMPARE(button.Value(), 0);
    }

    // Setting Value to 0 from code raises Click once when it was 1, and acts on nothing.
    void programmaticSetToZeroDoesNothing() {
        PictureButton button;
        int actions = 0;
        button.setAction([&] { ++actions; });
        QSignalSpy clicks(&button, &PictureButton::Click);

        button.setValue(0);
        QCOMPARE(clicks.count(), 0);

        {
            // Blocks Click while Value goes to 1, so the spy counts only the emission for the set
            // back to 0.
            const QSignalBlocker quiet(button);
            button.setValue(1);
        }
        QCOMPARE(button.Value(), 1);
        button.setValue(0);
        QCOMPARE(clicks.count(), 1);
        // Click fired, yet no action ran: the action follows a user click, not the signal.
        QCOMPARE(actions, 0);
        QCOMPARE(button.Value(), 0);
    }

    // Each of the window's picture buttons runs its own action once per click and is up
    // afterwards; here every action meets a cancelled dialog or an empty list.
    void windowButtonsActOnceAndComeUp_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Check1") << "Check1"
                                << "open: Browse to Word File";
        QTest::newRow("Check2") << "Check2"
                                << "open: Browse to Word File";
        QTest::newRow("Check3")
            << "Check3"
            << "open: Add File(s) - Hold Ctrl to select multiple files (several)";
        QTest::newRow("Check6") << "Check6"
                                << "prompt: Enter file extension to load: [doc]";
        QTest::newRow("Check7") << "Check7"
                                << "message: No files added.";
    }

    void windowButtonsActOnceAndComeUp() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QTemporaryDir folder;
        folioset::testing::ScriptedDialogs dialogs;
        // The empty file list and empty prompt answer the dialogs as if cancelled, so no button
        // goes on to further work.
        dialogs.nextFiles({});
        dialogs.nextPrompt("");
        // A default FixedProcesses reports nothing running.
        const folioset::testing::FixedProcesses noneRunning;
        auto services = folioset::testing::windowServices(folder.path());
        services.dialogs = &dialogs;
        services.processes = &noneRunning;
        Form1 form(services);
        form.Form_Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* button = form.findChild<PictureButton*>(name);
        QVERIFY(button != nullptr);
        QVERIFY(button->hasAction());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->Value(), 0);
        QCOMPARE(dialogs.shown, std::vector<std::string>{shown.toStdString()});
    }
};

QTEST_MAIN(PictureButtonTest)
#include "PictureButtonTest.moc"
