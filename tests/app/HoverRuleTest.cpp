#include "app/Form1.h"
#include "app/PictureButton.h"

#include "WindowTestSupport.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using folioset::app::Form1;
using folioset::app::MousePointerValue;
using folioset::app::vbCustom;
using folioset::app::vbDefault;
using folioset::app::vbHourglass;

class HoverRuleTest : public QObject {
    Q_OBJECT

  private:
    void openWindow(bool withHand) {
        folder_ =
            folioset::testing::programFolder(withHand ? QStringList{"HAND-M.CUR"} : QStringList{});
        QVERIFY(folder_ != nullptr);
        form_ = folioset::testing::showWindow(folder_->path());
        QVERIFY(form_ != nullptr);
    }

    // A point of the window that belongs to `place` alone: for a frame, a spot inside it that
    // no control covers; for the window, its background.
    QPoint pointOf(const QString& place) const {
        if (place == QStringLiteral("Form1")) {
            return {3, 3};
        }
        auto* control = form_->findChild<QWidget*>(place);
        if (control == nullptr) {
            qFatal("no control %s", qPrintable(place));
        }
        if (qobject_cast<QGroupBox*>(control) != nullptr) {
            return control->mapTo(form_.get(), QPoint(3, 100));
        }
        return control->mapTo(form_.get(), control->rect().center());
    }

    // The pointer moves over `place` the way the window system reports it: to the widget
    // under the point.
    void moveOver(const QString& place) { QTest::mouseMove(form_->windowHandle(), pointOf(place)); }

    // Starts from a known pointer with the mouse elsewhere, so the next move is a real one.
    void startFrom(MousePointerValue pointer, const QString& elsewhere) {
        moveOver(elsewhere);
        form_->setMousePointer(pointer);
    }

  private slots:
    void cleanup() {
        form_.reset();
        folder_.reset();
    }

    void hoverRule_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("after");
        const QStringList hands = {"Check1", "Check2", "Check3", "Check6", "Check7"};
        const QStringList resets = {"Form1", "Frame1", "Frame2", "Option1", "Option2", "ListView1"};
        const QStringList without = {"Option3", "Option4", "Option5", "Option6",     "Text1",
                                     "Text2",   "Text3",   "Text4",   "ProgressBar1"};
        for (const QString& place : hands) {
            QTest::addRow("%s from default", qPrintable(place)) << 0 << place << 99;
            QTest::addRow("%s from hand", qPrintable(place)) << 99 << place << 99;
            QTest::addRow("%s keeps the hourglass", qPrintable(place)) << 11 << place << 11;
        }
        for (const QString& place : resets) {
            QTest::addRow("%s from hand", qPrintable(place)) << 99 << place << 0;
            QTest::addRow("%s from default", qPrintable(place)) << 0 << place << 0;
            QTest::addRow("%s keeps the hourglass", qPrintable(place)) << 11 << place << 11;
        }
        for (const QString& place : without) {
            QTest::addRow("%s keeps the hand", qPrintable(place)) << 99 << place << 99;
            QTest::addRow("%s keeps the default", qPrintable(place)) << 0 << place << 0;
            QTest::addRow("%s keeps the hourglass", qPrintable(place)) << 11 << place << 11;
        }
    }

    void hoverRule() {
        QFETCH(int, before);
        QFETCH(QString, place);
        QFETCH(int, after);
        openWindow(false);
        // Text4 has no handler and is never a place of the table's first column.
        startFrom(static_cast<MousePointerValue>(before), place == QStringLiteral("Text4")
                                                              ? QStringLiteral("Text3")
                                                              : QStringLiteral("Text4"));
        moveOver(place);
        QCOMPARE(form_->MousePointer(), static_cast<MousePointerValue>(after));
    }

    // From a picture button straight onto text boxes, the hand stays until the mouse reaches
    // a place that resets it; the text box shows the hand meanwhile.
    void handStaysUntilAResettingPlace() {
        openWindow(true);
        moveOver(QStringLiteral("Check1"));
        QCOMPARE(form_->MousePointer(), vbCustom);
        moveOver(QStringLiteral("Text3"));
        QCOMPARE(form_->MousePointer(), vbCustom);
        QCOMPARE(form_->Text3().cursor().shape(), Qt::BitmapCursor);
        moveOver(QStringLiteral("Option5"));
        moveOver(QStringLiteral("Text1"));
        QCOMPARE(form_->MousePointer(), vbCustom);
        moveOver(QStringLiteral("Frame1"));
        QCOMPARE(form_->MousePointer(), vbDefault);
        QCOMPARE(form_->Text3().cursor().shape(), Qt::IBeamCursor);
    }

    // A busy run's hourglass survives every move; once the run has set 0, the next move over
    // a button shows the hand again.
    void hourglassHoldsUntilTheRunEnds() {
        openWindow(false);
        form_->setMousePointer(vbHourglass);
        for (const char* place : {"Check3", "Frame1", "ListView1", "Check7", "Form1", "Option2"}) {
            moveOver(QString::fromLatin1(place));
            QCOMPARE(form_->MousePointer(), vbHourglass);
        }
        form_->setMousePointer(vbDefault);
        moveOver(QStringLiteral("Check6"));
        QCOMPARE(form_->MousePointer(), vbCustom);
    }

    void pointerShowsOverEveryControl_data() {
        QTest::addColumn<int>("pointer");
        QTest::addColumn<bool>("withHand");
        QTest::addColumn<int>("shape");
        QTest::newRow("hourglass") << 11 << false << static_cast<int>(Qt::WaitCursor);
        QTest::newRow("hand image") << 99 << true << static_cast<int>(Qt::BitmapCursor);
        QTest::newRow("pointing hand without image")
            << 99 << false << static_cast<int>(Qt::PointingHandCursor);
    }

    void pointerShowsOverEveryControl() {
        QFETCH(int, pointer);
        QFETCH(bool, withHand);
        QFETCH(int, shape);
        openWindow(withHand);
        form_->setMousePointer(static_cast<MousePointerValue>(pointer));
        for (QWidget* widget : form_->findChildren<QWidget*>()) {
            QVERIFY2(widget->cursor().shape() == shape, qPrintable(widget->objectName()));
        }
        QCOMPARE(static_cast<int>(form_->cursor().shape()), shape);
        if (withHand) {
            QCOMPARE(form_->Text3().cursor().hotSpot(), QPoint(10, 1));
        }
    }

    // The default pointer gives every control its own again, also one it took meanwhile.
    void defaultGivesEachControlItsOwnPointer() {
        openWindow(false);
        QCOMPARE(form_->Text3().cursor().shape(), Qt::IBeamCursor);
        form_->setMousePointer(vbHourglass);
        form_->Text4().setCursor(Qt::CrossCursor);
        QCOMPARE(form_->Text4().cursor().shape(), Qt::WaitCursor);
        form_->setMousePointer(vbDefault);
        QCOMPARE(form_->Text3().cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(form_->Text4().cursor().shape(), Qt::CrossCursor);
        QCOMPARE(form_->Text1().viewport()->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(form_->Check3().cursor().shape(), Qt::ArrowCursor);
    }

  private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Form1> form_;
};

QTEST_MAIN(HoverRuleTest)
#include "HoverRuleTest.moc"
