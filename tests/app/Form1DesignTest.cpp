/*
 * Checks the main window's design as built: control positions and parents, fonts, tab order,
 * captions, starting values, colours and pictures. init sets a palette with non-white system
 * colours and builds a fresh Form1 over a temporary program folder that lives as long as the test
 * object; cleanup destroys the window after each test. Geometry checks are skipped unless the
 * screen is at 96 DPI. Colour checks grab rendered images and test pixels with the predicates
 * defined at the top. colours is the only test that calls Form_Load, so the others see the window
 * as constructed.
 */
#include "app/Form1.h"
#include "app/PictureButton.h"

#include "WindowTestSupport.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

using folioset::app::Form1;
using folioset::app::PictureButton;

namespace {

// A system palette whose window and text box colours are not white, so that what the window
// whitens and what keeps the system's colours can be told apart.
QPalette systemPalette() {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    palette.setColor(QPalette::Button, QColor(0xD4, 0xD0, 0xC8));
    // Base is the background of text boxes and the list, which colours expects to find unchanged.
    palette.setColor(QPalette::Base, QColor(0xF0, 0xF0, 0xE0));
    return palette;
}

// Any pixel with alpha above zero makes a picture visible; used for the browse buttons' blank
// pictures.
bool fullyTransparent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Whether `rect` of `image` holds a pixel that `matches`.
bool holds(const QImage& image, const QRect& rect, const std::function<bool(QColor)>& matches) {
    // Loops are inclusive of bottom() and right(), which QRect puts on the last row and column
    // inside the rectangle.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (matches(image.pixelColor(x, y))) {
                return true;
            }
        }
    }
    return false;
}

// Each predicate accepts a colour range rather than a single value, and demands alpha 255 so
// half-transparent edge pixels never match.
bool isBlue(QColor c) {
    return c.blue() > 120 && c.red() < 90 && c.alpha() == 255;
}
bool isYellow(QColor c) {
    return c.red() > 200 && c.green() > 140 && c.blue() < 110 && c.alpha() == 255;
}
bool isRed(QColor c) {
    return c.red() > 170 && c.green() < 90 && c.blue() < 90 && c.alpha() == 255;
}
bool isDark(QColor c) {
    return c.lightness() < 80 && c.alpha() == 255;
}

} // namespace

// Lets a colour predicate be a QTest data column.
Q_DECLARE_METATYPE(std::function<bool(QColor)>)

class Form1DesignTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // The palette is set before the window is built, so the window starts from the non-white
        // system colours.
        QApplication::setPalette(systemPalette());
        QVERIFY(folder_.isValid());
        form_ = std::make_unique<Form1>(folioset::testing::windowServices(folder_.path()));
    }
    void cleanup() { form_.reset(); }

    // Each row names a control, the object name of its parent and its expected rectangle in
    // pixels.
    void controlGeometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("pixels");
        const QString window = QStringLiteral("Form1");
        const QString header = QStringLiteral("Frame1");
        const QString footer = QStringLiteral("Frame2");
        QTest::newRow("ListView1") << "ListView1" << window << QRect(8, 8, 425, 105);
        QTest::newRow("Check3") << "Check3" << window << QRect(8, 120, 137, 73);
        QTest::newRow("Check6") << "Check6" << window << QRect(152, 120, 137, 73);
        QTest::newRow("Check7") << "Check7" << window << QRect(296, 120, 137, 73);
        QTest::newRow("ProgressBar1") << "ProgressBar1" << window << QRect(8, 504, 425, 25);
        QTest::newRow("Frame1") << "Frame1" << window << QRect(8, 195, 425, 145);
        QTest::newRow("Option2") << "Option2" << header << QRect(8, 16, 193, 17);
        QTest::newRow("Option1") << "Option1" << header << QRect(224, 16, 185, 17);
        QTest::newRow("Text1") << "Text1" << header << QRect(16, 36, 401, 56);
        QTest::newRow("Frame2") << "Frame2" << window << QRect(8, 344, 425, 153);
        QTest::newRow("Option4") << "Option4" << footer << QRect(8, 16, 193, 17);
        QTest::newRow("Option3") << "Option3" << footer << QRect(224, 16, 185, 17);
        QTest::newRow("Text2") << "Text2" << footer << QRect(16, 36, 401, 56);
        QTest::newRow("Option5") << "Option5" << header << QRect(8, 96, 273, 17);
        // 1720 twips are 114.67 pixels: the nearest pixel.
        QTest::newRow("Text3") << "Text3" << header << QRect(16, 115, 369, 22);
        QTest::newRow("Check1") << "Check1" << header << QRect(392, 115, 25, 22);
        QTest::newRow("Check2") << "Check2" << footer << QRect(392, 115, 25, 22);
        QTest::newRow("Text4") << "Text4" << footer << QRect(16, 115, 369, 22);
        QTest::newRow("Option6") << "Option6" << footer << QRect(8, 96, 273, 17);
    }

    // Positions inside a frame count from the frame's top left corner.
    void controlGeometry() {
        // Any logical DPI other than 96 scales the layout, so exact rectangles are only compared
        // at 96.
        if (form_->logicalDpiX() != 96 || form_->logicalDpiY() != 96) {
            QSKIP("the pixel figures are those of a 96 DPI screen");
        }
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, pixels);
        auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // The parent check keeps each option and box inside the frame that makes it part of the
        // header or the footer.
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), pixels);
    }

    void windowIsFixedWithMinimiseOnly() {
        if (form_->logicalDpiX() != 96 || form_->logicalDpiY() != 96) {
            QSKIP("the pixel figures are those of a 96 DPI screen");
        }
        // Equal minimum and maximum sizes fix the window's size; maximise is absent, while
        // minimise, the system menu and close remain.
        QCOMPARE(form_->minimumSize(), QSize(441, 537));
        QCOMPARE(form_->maximumSize(), QSize(441, 537));
        const Qt::WindowFlags flags = form_->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    // Three sizes: 9 points for most controls, 9.75 for the multi-line boxes and 11.25 for the
    // picture buttons, all bold Arial.
    void fonts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("points");
        for (const char* name : {"ListView1", "Frame1", "Frame2", "Option1", "Option2", "Option3",
                                 "Option4", "Option5", "Option6", "Text3", "Text4"}) {
            QTest::newRow(name) << name << 9.0;
        }
        for (const char* name : {"Text1", "Text2"}) {
            QTest::newRow(name) << name << 9.75;
        }
        for (const char* name : {"Check1", "Check2", "Check3", "Check6", "Check7"}) {
            QTest::newRow(name) << name << 11.25;
        }
    }

    void fonts() {
        QFETCH(QString, name);
        QFETCH(double, points);
        const auto* control = form_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        const QFont font = control->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        // pointSizeF is compared exactly, so the fractional sizes must be set as they are, not
        // rounded.
        QCOMPARE(font.pointSizeF(), points);
        QVERIFY(font.bold());
        QVERIFY(!font.italic());
        QVERIFY(!font.underline());
    }

    // Arial is drawn with its metric twin where Arial itself is not installed.
    void arialResolvesToAMetricTwin() {
        // QFontInfo reports the font actually used, while font().family() only echoes the request.
        const QString family = QFontInfo(form_->Check3().font()).family();
        if (family != QStringLiteral("Arial") && family != QStringLiteral("Liberation Sans")) {
            QSKIP("neither Arial nor Liberation Sans is installed");
        }
        QVERIFY(QFontInfo(form_->Check3().font()).bold());
    }

    void tabOrder() {
        // Only listed controls that take tab focus are recorded, so the viewports, scroll bars and
        // frames in the chain are passed over.
        const QStringList expected = {
            "ListView1", "Check3", "Check6",  "Check7", "Option2", "Option1", "Text1", "Option4",
            "Option3",   "Text2",  "Option5", "Text3",  "Check1",  "Check2",  "Text4", "Option6"};
        const QSet<QString> controls(expected.begin(), expected.end());
        QStringList order;
        QWidget* start = &form_->ListView1();
        QWidget* at = start;
        // The focus chain is circular, so the walk stops on its return to ListView1, and starting
        // there puts the list first.
        do {
            if (controls.contains(at->objectName()) && (at->focusPolicy() & Qt::TabFocus) != 0) {
                order << at->objectName();
            }
            at = at->nextInFocusChain();
        } while (at != start);
        QCOMPARE(order, expected);
    }

    void framesAndProgressBarTakeNoFocus() {
        QCOMPARE(form_->Frame1().focusPolicy(), Qt::NoFocus);
        QCOMPARE(form_->Frame2().focusPolicy(), Qt::NoFocus);
        QCOMPARE(form_->ProgressBar1().focusPolicy(), Qt::NoFocus);
    }

    void initialValues() {
        // The window is shown first because isVisible is false for every child of a window that
        // has not been shown.
        form_->show();
        QVERIFY(form_->Option1().isChecked());
        QVERIFY(form_->Option3().isChecked());
        for (QRadioButton* option :
             {&form_->Option2(), &form_->Option4(), &form_->Option5(), &form_->Option6()}) {
            QVERIFY2(!option->isChecked(), qPrintable(option->objectName()));
        }
        for (PictureButton* button : {&form_->Check1(), &form_->Check2(), &form_->Check3(),
                                      &form_->Check6(), &form_->Check7()}) {
            QCOMPARE(button->Value(), 0);
        }
        QVERIFY(form_->Text1().toPlainText().isEmpty());
        QVERIFY(form_->Text2().toPlainText().isEmpty());
        QVERIFY(form_->Text3().text().isEmpty());
        QVERIFY(form_->Text4().text().isEmpty());
        QCOMPARE(form_->ProgressBar1().minimum(), 0);
        QCOMPARE(form_->ProgressBar1().maximum(), 100);
        QCOMPARE(form_->ProgressBar1().value(), 0);
        QCOMPARE(form_->ListView1().topLevelItemCount(), 0);
        QCOMPARE(form_->MousePointer(), folioset::app::vbDefault);
        for (QWidget* control : form_->findChildren<QWidget*>()) {
            // Unnamed widgets and those named with the qt_ prefix are skipped, so only the form's
            // own controls must be enabled and visible.
            if (!control->objectName().isEmpty() && !control->objectName().startsWith("qt_")) {
                QVERIFY2(control->isEnabled() && control->isVisible(),
                         qPrintable(control->objectName()));
            }
        }
    }

    void captions() {
        QCOMPARE(form_->Check3().text(), QStringLiteral("Add Word File(s)"));
        QCOMPARE(form_->Check6().text(), QStringLiteral("Add All Word File(s) In Folder"));
        QCOMPARE(form_->Check7().text(), QStringLiteral("Apply!"));
        QCOMPARE(form_->Check1().text(), QStringLiteral("..."));
        QCOMPARE(form_->Check2().text(), QStringLiteral("..."));
        QCOMPARE(form_->Frame1().title(), QStringLiteral("Header"));
        QCOMPARE(form_->Frame2().title(), QStringLiteral("Footer"));
        QCOMPARE(form_->Option2().text(), QStringLiteral("Clear existing header and use:"));
        QCOMPARE(form_->Option1().text(), QStringLiteral("Append to existing header:"));
        QCOMPARE(form_->Option4().text(), QStringLiteral("Clear existing footer and use:"));
        QCOMPARE(form_->Option3().text(), QStringLiteral("Append to existing footer:"));
        QCOMPARE(form_->Option5().text(), QStringLiteral("Use header found in this file:"));
        QCOMPARE(form_->Option6().text(), QStringLiteral("Use footer found in this file:"));
    }

    // Each frame holds one group: a choice clears the other two of its frame only.
    void optionGroupsFollowTheirFrames() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // Option5 sits in Frame1 with Option1 and Option2, so picking it clears both while Option3
        // in Frame2 stays checked.
        QTest::mouseClick(&form_->Option5(), Qt::LeftButton, {}, QPoint(6, 8));
        QVERIFY(form_->Option5().isChecked());
        QVERIFY(!form_->Option1().isChecked());
        QVERIFY(!form_->Option2().isChecked());
        QVERIFY(form_->Option3().isChecked());

        // Option4 in Frame2 clears Option3 and leaves Frame1's Option5 alone.
        QTest::mouseClick(&form_->Option4(), Qt::LeftButton, {}, QPoint(6, 8));
        QVERIFY(form_->Option4().isChecked());
        QVERIFY(!form_->Option3().isChecked());
        QVERIFY(form_->Option5().isChecked());
    }

    void textBoxes() {
        for (QPlainTextEdit* text : {&form_->Text1(), &form_->Text2()}) {
            QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
            QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            // Tab moves focus out of the box, while Return still types a newline, as the
            // keystrokes below show.
            QVERIFY(text->tabChangesFocus());
        }
        form_->show();
        QTest::keyClicks(&form_->Text1(), QStringLiteral("first"));
        QTest::keyClick(&form_->Text1(), Qt::Key_Return);
        QTest::keyClicks(&form_->Text1(), QStringLiteral("second"));
        QCOMPARE(form_->Text1().toPlainText(), QStringLiteral("first\nsecond"));
    }

    void listBeforeStartUp() {
        // No columns yet, because the fixture never calls Form_Load.
        QCOMPARE(form_->ListView1().columnCount(), 0);
        QCOMPARE(form_->ListView1().toolTip(),
                 QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                                "Move bar to right and out of window to reveal full names."));
        QVERIFY(!form_->ListView1().rootIsDecorated());
        // With the last section not stretched, the column keeps its own width and can be widened
        // past the view, as the tooltip invites.
        QVERIFY(!form_->ListView1().header()->stretchLastSection());
    }

    // The window, its frames, options and picture buttons are white; text boxes and the list
    // keep the system's colours.
    void colours() {
        // Form_Load runs before show, so the grabbed image shows the window fully started.
        form_->Form_Load();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QImage image = form_->grab().toImage();
        // Maps a point inside a control onto the grabbed image of the whole window.
        const auto at = [&](const QWidget& control, QPoint point) {
            return image.pixelColor(control.mapTo(form_.get(), point));
        };
        const QColor white(Qt::white);
        // base comes from the fixture's palette, so a match shows the control kept the system
        // colour rather than being whitened.
        const QColor base = systemPalette().color(QPalette::Base);
        // (3, 3) lies on the window itself, outside every control, since the first control starts
        // at (8, 8).
        QCOMPARE(image.pixelColor(3, 3), white);
        QCOMPARE(at(form_->Frame1(), QPoint(4, 80)), white);
        QCOMPARE(at(form_->Frame2(), QPoint(4, 80)), white);
        QCOMPARE(at(form_->Option1(), QPoint(form_->Option1().width() - 2, 1)), white);
        QCOMPARE(at(form_->Option6(), QPoint(form_->Option6().width() - 2, 1)), white);
        QCOMPARE(at(form_->Check3(), QPoint(6, 6)), white);
        QCOMPARE(at(form_->Check1(), QPoint(4, 4)), white);
        QCOMPARE(at(form_->Text3(), QPoint(form_->Text3().width() - 6, 8)), base);
        const QWidget& text1 = *form_->Text1().viewport();
        QCOMPARE(at(text1, QPoint(text1.width() - 4, 4)), base);
        const QWidget& list = *form_->ListView1().viewport();
        QCOMPARE(at(list, QPoint(list.width() - 4, list.height() - 4)), base);
        // The progress bar's middle reads white at its starting value of 0.
        QCOMPARE(at(form_->ProgressBar1(), QPoint(form_->ProgressBar1().width() / 2, 12)), white);
    }

    // Nothing shows, yet no pixel's alpha is nearly 0: icewm draws such pixels opaque, and a
    // fully transparent icon came out as a black square.
    void windowIconIsInvisibleToTheEyeOnly() {
        const QIcon icon = form_->windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        // Converting to ARGB32 makes qAlpha read real alpha whatever format the icon was stored
        // in.
        const QImage image =
            icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
        int minAlpha = 255;
        int maxAlpha = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                minAlpha = std::min(minAlpha, qAlpha(image.pixel(x, y)));
                maxAlpha = std::max(maxAlpha, qAlpha(image.pixel(x, y)));
            }
        }
        // Together the two checks put every pixel's alpha between 9 and 12.
        QVERIFY2(minAlpha > 8, "drawn opaque");
        QVERIFY2(maxAlpha <= 12, "visible");
    }

    void pictures() {
        // Each large picture is 32 by 32 and is told apart by its own dominant colour.
        for (PictureButton* button : {&form_->Check3(), &form_->Check6(), &form_->Check7()}) {
            QCOMPARE(button->Picture().size(), QSize(32, 32));
        }
        const QRect all(0, 0, 32, 32);
        QVERIFY(holds(form_->Check3().Picture().toImage(), all, isBlue));
        QVERIFY(holds(form_->Check6().Picture().toImage(), all, isYellow));
        QVERIFY(holds(form_->Check7().Picture().toImage(), all, isRed));
        // The browse buttons' pictures are blank, so only their ... caption shows.
        QVERIFY(fullyTransparent(form_->Check1().Picture().toImage()));
        QVERIFY(fullyTransparent(form_->Check2().Picture().toImage()));
    }

    // Each large picture shows in the upper part of its button, the caption in the lower part,
    // also where the caption takes two lines.
    void picturesShowAboveTheirCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::function<bool(QColor)>>("pictureColour");
        QTest::newRow("Check3") << "Check3" << std::function<bool(QColor)>(isBlue);
        QTest::newRow("Check6") << "Check6" << std::function<bool(QColor)>(isYellow);
        QTest::newRow("Check7") << "Check7" << std::function<bool(QColor)>(isRed);
    }

    void picturesShowAboveTheirCaptions() {
        QFETCH(QString, name);
        QFETCH(std::function<bool(QColor)>, pictureColour);
        auto* button = form_->findChild<PictureButton*>(name);
        QVERIFY(button != nullptr);
        const QImage image = button->grab().toImage();
        // The upper half must show the picture's colour. The lower band starts 10 pixels below the
        // middle, ends 4 above the bottom and keeps 4 pixels from each side; a 73-pixel-high
        // button gives middle 36 and rows 46 to 68.
        const int middle = image.height() / 2;
        QVERIFY(holds(image, QRect(0, 0, image.width(), middle), pictureColour));
        const QRect lower(4, middle + 10, image.width() - 8, image.height() - middle - 14);
        QVERIFY(!holds(image, lower, pictureColour));
        // A dark pixel in that band is the caption's text.
        QVERIFY(holds(image, lower, isDark));
    }

  private:
    // Created once with the test object; every test's window is built over the same folder.
    QTemporaryDir folder_;
    std::unique_ptr<Form1> form_;
};

QTEST_MAIN(Form1DesignTest)
#include "Form1DesignTest.moc"
