#include "app/PictureButton.h"
#include "app/Form1.h"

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
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        std::vector<int> valuesSeen;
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
            const QSignalBlocker quiet(button);
            button.setValue(1);
        }
        QCOMPARE(button.Value(), 1);
        button.setValue(0);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(actions, 0);
        QCOMPARE(button.Value(), 0);
    }

    // The window's picture buttons have no action of their own yet; a click still leaves each
    // of them up.
    void windowButtonsComeUpAfterAClick_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Check1", "Check2", "Check3", "Check6", "Check7"}) {
            QTest::newRow(name) << name;
        }
    }

    void windowButtonsComeUpAfterAClick() {
        QFETCH(QString, name);
        QTemporaryDir folder;
        Form1 form(folioset::testing::windowServices(folder.path()));
        form.Form_Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* button = form.findChild<PictureButton*>(name);
        QVERIFY(button != nullptr);
        QVERIFY(!button->hasAction());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->Value(), 0);

        int actions = 0;
        button->setAction([&] { ++actions; });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(actions, 1);
        QCOMPARE(button->Value(), 0);
    }
};

QTEST_MAIN(PictureButtonTest)
#include "PictureButtonTest.moc"
