// What reaches a real X server: the pointer image the server shows, focus moved by key presses
// the server delivers, and the window's place once a window manager has framed it. Runs through
// on_x_server.sh, which starts Xvfb (and icewm when it is installed).
#include "app/Form1.h"
#include "app/PictureButton.h"

#include "WindowTestSupport.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <memory>
#include <vector>

using folioset::app::Form1;

namespace {

// The pointer image the server shows, pixel for pixel.
struct PointerImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<unsigned long> pixels;

    bool operator==(const PointerImage&) const = default;
};

// A connection of our own to the server the window is on, apart from Qt's.
class XServer {
  public:
    XServer() : display_(XOpenDisplay(nullptr)) {}
    ~XServer() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool usable() const {
        int event = 0;
        int error = 0;
        int opcode = 0;
        return display_ != nullptr && XFixesQueryExtension(display_, &event, &error) != 0 &&
               XTestQueryExtension(display_, &event, &error, &opcode, &opcode) != 0;
    }

    PointerImage pointer() const {
        PointerImage image;
        XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
        if (cursor == nullptr) {
            return image;
        }
        image.width = cursor->width;
        image.height = cursor->height;
        image.hotX = cursor->xhot;
        image.hotY = cursor->yhot;
        image.pixels.assign(cursor->pixels,
                            cursor->pixels + static_cast<std::size_t>(cursor->width) *
                                                 static_cast<std::size_t>(cursor->height));
        XFree(cursor);
        return image;
    }

    // The mouse moves as a user's hand moves it: the server sends the motion and crossing
    // events to whatever window is under the point.
    void moveTo(QPoint global) {
        XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
        XSync(display_, False);
    }

    void press(KeySym symbol, bool shift = false) {
        const KeyCode shiftKey = XKeysymToKeycode(display_, XK_Shift_L);
        if (shift) {
            XTestFakeKeyEvent(display_, shiftKey, True, CurrentTime);
        }
        const KeyCode key = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, key, True, CurrentTime);
        XTestFakeKeyEvent(display_, key, False, CurrentTime);
        if (shift) {
            XTestFakeKeyEvent(display_, shiftKey, False, CurrentTime);
        }
        XSync(display_, False);
    }

  private:
    Display* display_;
};

} // namespace

class ScreenTest : public QObject {
    Q_OBJECT

  private:
    void openWindow(bool withHand) {
        folder_ =
            folioset::testing::programFolder(withHand ? QStringList{"HAND-M.CUR"} : QStringList{});
        QVERIFY(folder_ != nullptr);
        form_ = folioset::testing::showWindow(folder_->path());
        QVERIFY(form_ != nullptr);
        form_->activateWindow();
        QTRY_VERIFY(form_->isActiveWindow());
    }

    // A point on the screen that belongs to `place` alone: for a frame a spot inside it that no
    // control covers, for the window its background.
    QPoint pointOf(const QString& place) const {
        if (place == QStringLiteral("Form1")) {
            return form_->mapToGlobal(QPoint(3, 3));
        }
        auto* control = form_->findChild<QWidget*>(place);
        if (control == nullptr) {
            qFatal("no control %s", qPrintable(place));
        }
        if (qobject_cast<QGroupBox*>(control) != nullptr) {
            return control->mapToGlobal(QPoint(3, 100));
        }
        return control->mapToGlobal(control->rect().center());
    }

    // Moves there in a few steps, as a hand does, and lets the window take the events.
    void moveOver(const QString& place) {
        const QPoint target = pointOf(place);
        for (const QPoint& step : {target - QPoint(1, 0), target}) {
            x_.moveTo(step);
            QTest::qWait(20);
        }
    }

    QString focused() const {
        const QWidget* focus = QApplication::focusWidget();
        return focus == nullptr ? QStringLiteral("(none)") : focus->objectName();
    }

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb") || !x_.usable()) {
            QSKIP("needs an X server with the XFIXES and XTEST extensions (on_x_server.sh)");
        }
    }

    void cleanup() {
        form_.reset();
        folder_.reset();
    }

    // After a picture button's hand, every resetting place shows the pointer it showed before
    // any hand: the arrow (the list's own). With the hand image loaded as without it.
    void handLeavesTheScreen_data() {
        QTest::addColumn<bool>("withHand");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("place");
        for (const bool withHand : {true, false}) {
            const char* image = withHand ? "hand image" : "platform hand";
            for (const char* place :
                 {"Form1", "Frame1", "Frame2", "Option1", "Option2", "ListView1"}) {
                QTest::addRow("%s: Check3 then %s", image, place)
                    << withHand << QStringLiteral("Check3") << QString::fromLatin1(place);
            }
            QTest::addRow("%s: Check1 then Frame1", image)
                << withHand << QStringLiteral("Check1") << QStringLiteral("Frame1");
            QTest::addRow("%s: Check7 then Frame2", image)
                << withHand << QStringLiteral("Check7") << QStringLiteral("Frame2");
        }
    }

    void handLeavesTheScreen() {
        QFETCH(bool, withHand);
        QFETCH(QString, button);
        QFETCH(QString, place);
        openWindow(withHand);
        moveOver(place);
        const PointerImage before = x_.pointer();
        QVERIFY(before.width > 0);

        moveOver(button);
        QTRY_VERIFY2(x_.pointer() != before, "the hand never reached the screen");
        const PointerImage hand = x_.pointer();

        moveOver(place);
        QTRY_VERIFY2(x_.pointer() == before, "the hand stays on the screen");
        QCOMPARE(form_->MousePointer(), folioset::app::vbDefault);

        // And the hand comes back on the next visit.
        moveOver(button);
        QTRY_VERIFY(x_.pointer() == hand);
    }

    // Tab stops on the selected option of each frame's group and never on the others, forwards
    // and backwards, whichever option is selected.
    void tabStopsOnTheSelectedOptions_data() {
        QTest::addColumn<QStringList>("select");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QStringList>("stops");
        const QStringList designDefaults = {"Option1",   "Text1",  "Option3", "Text2",
                                            "Text3",     "Check1", "Check2",  "Text4",
                                            "ListView1", "Check3", "Check6",  "Check7"};
        QTest::newRow("design defaults") << QStringList{} << false << designDefaults;
        QStringList reversed;
        for (auto at = designDefaults.crbegin() + 1; at != designDefaults.crend(); ++at) {
            reversed << *at;
        }
        reversed << QStringLiteral("Check7");
        QTest::newRow("design defaults, Shift+Tab") << QStringList{} << true << reversed;
        QTest::newRow("replace header, footer from file")
            << QStringList{"Option2", "Option6"} << false
            << QStringList{"Option2", "Text1",   "Text2",     "Text3",  "Check1", "Check2",
                           "Text4",   "Option6", "ListView1", "Check3", "Check6", "Check7"};
        QTest::newRow("header from file, replace footer")
            << QStringList{"Option5", "Option4"} << false
            << QStringList{"Text1",  "Option4", "Text2",     "Option5", "Text3",  "Check1",
                           "Check2", "Text4",   "ListView1", "Check3",  "Check6", "Check7"};
    }

    void tabStopsOnTheSelectedOptions() {
        QFETCH(QStringList, select);
        QFETCH(bool, backwards);
        QFETCH(QStringList, stops);
        openWindow(false);
        for (const QString& name : select) {
            form_->findChild<QRadioButton*>(name)->setChecked(true);
        }
        form_->Check7().setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(focused(), QStringLiteral("Check7"));

        QStringList reached;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            const QString before = focused();
            x_.press(XK_Tab, backwards);
            QTRY_VERIFY(focused() != before);
            reached << focused();
        }
        QCOMPARE(reached, stops);
    }

    // Space on the option Tab reaches keeps the footer's choice as it was.
    void spaceOnAReachedOptionKeepsTheChoice() {
        openWindow(false);
        form_->Text1().setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(focused(), QStringLiteral("Text1"));
        x_.press(XK_Tab);
        QTRY_VERIFY(focused() != QStringLiteral("Text1"));
        x_.press(XK_space);
        QTest::qWait(50);
        QVERIFY(form_->Option3().isChecked());
        QVERIFY(!form_->Option4().isChecked());
        QVERIFY(!form_->Option6().isChecked());
    }

    // Once the window manager has put its frame round the window, the frame sits in the middle
    // of the screen.
    void framedWindowSitsInTheMiddle() {
        if (qEnvironmentVariableIsEmpty("FOLIOSET_WINDOW_MANAGER")) {
            QSKIP("no window manager to put a frame round the window");
        }
        openWindow(false);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_VERIFY(form_->frameGeometry().size() != form_->geometry().size());
        QTRY_VERIFY2(qAbs(form_->frameGeometry().center().x() - screen.center().x()) <= 1 &&
                         qAbs(form_->frameGeometry().center().y() - screen.center().y()) <= 1,
                     qPrintable(QStringLiteral("frame at %1,%2 %3x%4")
                                    .arg(form_->frameGeometry().x())
                                    .arg(form_->frameGeometry().y())
                                    .arg(form_->frameGeometry().width())
                                    .arg(form_->frameGeometry().height())));
    }

  private:
    XServer x_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Form1> form_;
};

QTEST_MAIN(ScreenTest)
#include "ScreenTest.moc"
