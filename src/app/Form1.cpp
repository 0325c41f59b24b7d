/*
 * Builds the main window from a set of services: a dialogs object (the window makes and owns a
 * QtDialogs when none is given), a draw function, an optional browser opener and an optional hook
 * told of each start-up step. Form_Load runs the start-up steps in a fixed order and reports each
 * one as it finishes. Placement lets CenterForm work in twips on the real window, and moveEvent
 * centres once more when the frame first appears. The pointer shown is kept in mousePointer_ and
 * changed through hover, which the mouse-move handlers call. Those handlers are reached through an
 * event filter on every child widget, and closing the window ends the process.
 */
#include "app/Form1.h"

#include "app/CenterForm.h"
#include "app/DesktopBrowser.h"
#include "app/FileExists.h"
#include "app/ListViewColumns.h"
#include "app/ListViewItems.h"
#include "app/PictureButton.h"
#include "app/PointerFile.h"
#include "app/PointerFolder.h"
#include "app/QtDialogs.h"
#include "app/Twips.h"
#include "app/WindowCursor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

#include <cstdlib>

namespace folioset::app {

namespace {

constexpr const char* kHandCursorFile = "/HAND-M.CUR";
constexpr const char* kListHeading = "Word File(s)";
// In twips; at 96 DPI this comes to roughly 367 pixels.
constexpr double kListColumnWidth = 5500;

// The window as `CenterForm` sees it: lengths in twips, the outer frame included.
class Placement : public PlaceableForm {
  public:
    explicit Placement(Form1& form) : form_(form) {}

    // The screen is measured at the screen's DPI and the window at its own, so both come out in
    // twips.
    float screenWidth() const override { return twips(screen().width(), screenDpi().width()); }
    float screenHeight() const override { return twips(screen().height(), screenDpi().height()); }
    float Width() const override {
        return twips(form_.frameGeometry().width(), form_.logicalDpiX());
    }
    float Height() const override {
        return twips(form_.frameGeometry().height(), form_.logicalDpiY());
    }
    void setLeft(float left) override { form_.setLeft(left); }
    void setTop(float top) override { form_.setTop(top); }

  private:
    static QRect screen() {
        const QScreen* primary = QGuiApplication::primaryScreen();
        // With no primary screen the rectangle is empty, so centring works from a zero screen and
        // gives a negative Left and Top.
        return primary != nullptr ? primary->geometry() : QRect();
    }
    QSizeF screenDpi() const {
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (primary == nullptr) {
            // Falls back to the window's DPI when there is no primary screen.
            return {static_cast<qreal>(form_.logicalDpiX()),
                    static_cast<qreal>(form_.logicalDpiY())};
        }
        return {primary->logicalDotsPerInchX(), primary->logicalDotsPerInchY()};
    }
    static float twips(double pixels, double dpi) {
        return static_cast<float>(pixelsToTwips(pixels, dpi));
    }

    Form1& form_;
};

} // namespace

Form1Services Form1Services::forThisProgram() {
    Form1Services services;
    // The folder comes from the program's own folder and a compiled-in setting; the path passes
    // through the file-name encoding both ways. dialogs stays null, so the window makes its own.
    const std::string pointerFolder =
        pointerFilesFolder(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                           FOLIOSET_POINTER_FILES_FOLDER);
    services.programFolder = QFile::decodeName(QByteArray::fromStdString(pointerFolder));
    services.draw = drawFromClock;
    services.openBrowser = openInDesktopBrowser;
    return services;
}

// Relies on ownDialogs_ being initialised before dialogs_, and dialogs_ before commonDialog1_,
// which is handed *dialogs_.
Form1::Form1(Form1Services services)
    : services_(std::move(services)),
      ownDialogs_(services_.dialogs == nullptr ? std::make_unique<QtDialogs>(this) : nullptr),
      dialogs_(services_.dialogs != nullptr ? services_.dialogs : ownDialogs_.get()),
      commonDialog1_(*dialogs_) {
    windowCursor_ = new WindowCursor(*this);
    buildControls();
    listItems_ = std::make_unique<ListViewItems>(*listView1_);
    // Must follow buildControls: it installs the filter on the child widgets present at that
    // moment, so a widget added later gets no mouse-move handling.
    wireMouseMoves();
    wireEvents();
}

Form1::~Form1() = default;

void Form1::Form_Load() {
    Placement placement(*this);
    CenterForm(placement);
    // Before the window manager adds a frame the outer size equals the inner one; the flag asks
    // moveEvent to centre again once the frame is known.
    centreWhenFramed_ = frameGeometry().size() == size();
    stepDone(StartupStep::CenterForm);

    loadMouseIcon();
    stepDone(StartupStep::MouseIcon);

    // When openBrowser is empty, as the benchmark leaves it, the chosen address is dropped.
    OpenHomePageAtRandom(services_.draw, [this](const std::string& address) {
        if (services_.openBrowser) {
            services_.openBrowser(address);
        }
    });
    stepDone(StartupStep::HomePage);

    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    stepDone(StartupStep::Caption);

    configureListColumns();
    stepDone(StartupStep::ListColumns);

    whitenProgressBar();
    stepDone(StartupStep::ProgressBarColour);
}

void Form1::Form_Unload() {
    // Ends the process at once with status 0, without running destructors or atexit handlers.
    std::_Exit(0);
}

// The window manager tells the frame only once the window is on the screen; until then the
// outer size is the inner one, and the window sits half a frame off the middle.
void Form1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Centres only once: the flag is cleared the first time a visible window's frame differs from
    // its inner size.
    if (centreWhenFramed_ && isVisible() && frameGeometry().size() != size()) {
        centreWhenFramed_ = false;
        Placement placement(*this);
        CenterForm(placement);
    }
}

void Form1::closeEvent(QCloseEvent* /*event*/) {
    // The event is neither accepted nor ignored, because the process ends inside Form_Unload.
    Form_Unload();
}

void Form1::loadMouseIcon() {
    const QString path = services_.programFolder + QLatin1String(kHandCursorFile);
    if (FileExists(QFile::encodeName(path).toStdString())) {
        // A file that is there but is no readable cursor leaves the icon empty, as a missing
        // one does.
        mouseIcon_ = LoadPointerPicture(path);
        // Only a pointer that is already custom is redrawn; otherwise the new icon shows the next
        // time the pointer becomes vbCustom.
        if (mousePointer_ == vbCustom) {
            showMousePointer();
        }
    }
}

void Form1::configureListColumns() {
    const QString heading = QString::fromLatin1(kListHeading);
    // Adds the heading twice, sets the width of column 1, then removes column 2; the width and the
    // removal refer to the columns just added, so this order must be kept.
    addColumnHeader(*listView1_, heading);
    addColumnHeader(*listView1_, heading);
    setColumnHeaderWidth(*listView1_, 1, horizontalPixels(kListColumnWidth));
    removeColumnHeader(*listView1_, 2);
}

void Form1::whitenProgressBar() {
    QPalette palette = progressBar1_->palette();
    // Both roles are whitened, so the bar's background is white whichever of them the style
    // paints.
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    progressBar1_->setPalette(palette);
}

void Form1::stepDone(StartupStep step) {
    // The hook is optional, and the benchmark leaves it empty.
    if (services_.stepDone) {
        services_.stepDone(step);
    }
}

void Form1::setLeft(float left) {
    // Left and Top are kept in twips exactly as given; only the move is in whole pixels.
    left_ = left;
    // Keeps the current y, so setLeft followed by setTop sets both coordinates.
    move(horizontalPixels(static_cast<double>(left_)), y());
}

void Form1::setTop(float top) {
    top_ = top;
    move(x(), verticalPixels(static_cast<double>(top_)));
}

int Form1::horizontalPixels(double twips) const {
    return twipsToPixels(twips, logicalDpiX());
}

int Form1::verticalPixels(double twips) const {
    return twipsToPixels(twips, logicalDpiY());
}

void Form1::setMousePointer(MousePointerValue pointer) {
    // The cursor is redrawn only on a change, so repeated moves over the same control do no work.
    const bool changed = pointer != mousePointer_;
    mousePointer_ = pointer;
    if (changed) {
        showMousePointer();
    }
}

void Form1::showMousePointer() {
    switch (mousePointer_) {
    case vbHourglass:
        windowCursor_->impose(QCursor(Qt::WaitCursor));
        break;
    case vbCustom:
        // With no icon loaded, the custom pointer is the pointing hand.
        windowCursor_->impose(mouseIcon_.value_or(QCursor(Qt::PointingHandCursor)));
        break;
    default:
        // Any other value lifts the cursor the window imposed.
        windowCursor_->lift();
        break;
    }
}

void Form1::hover(HoverRole role) {
    // hoverPointer picks the next pointer from the current one and the role: Reset over the
    // window, frames and options, Hand over the picture buttons.
    setMousePointer(hoverPointer(mousePointer_, role));
}

void Form1::Form_MouseMove() {
    hover(HoverRole::Reset);
}
void Form1::Frame1_MouseMove() {
    hover(HoverRole::Reset);
}
void Form1::Frame2_MouseMove() {
    hover(HoverRole::Reset);
}
void Form1::Option1_MouseMove() {
    hover(HoverRole::Reset);
}
void Form1::Option2_MouseMove() {
    hover(HoverRole::Reset);
}
void Form1::Check1_MouseMove() {
    hover(HoverRole::Hand);
}
void Form1::Check2_MouseMove() {
    hover(HoverRole::Hand);
}
void Form1::Check3_MouseMove() {
    hover(HoverRole::Hand);
}
void Form1::Check6_MouseMove() {
    hover(HoverRole::Hand);
}
void Form1::Check7_MouseMove() {
    hover(HoverRole::Hand);
}
void Form1::wireEvents() {
    // Each picture button runs its Click handler through the action it is given here.
    check1_->setAction([this] { Check1_Click(); });
    check2_->setAction([this] { Check2_Click(); });
    check3_->setAction([this] { Check3_Click(); });
    check6_->setAction([this] { Check6_Click(); });
    check7_->setAction([this] { Check7_Click(); });
    // The item click comes with the press, so a drag moves the item just pressed.
    connect(listView1_, &QTreeWidget::itemPressed, this, [this] { ListView1_ItemClick(); });
}

void Form1::wireMouseMoves() {
    mouseMoveHandlers_ = {
        {this, &Form1::Form_MouseMove},        {frame1_, &Form1::Frame1_MouseMove},
        {frame2_, &Form1::Frame2_MouseMove},   {option1_, &Form1::Option1_MouseMove},
        {option2_, &Form1::Option2_MouseMove}, {check1_, &Form1::Check1_MouseMove},
        {check2_, &Form1::Check2_MouseMove},   {check3_, &Form1::Check3_MouseMove},
        {check6_, &Form1::Check6_MouseMove},   {check7_, &Form1::Check7_MouseMove},
    };
    // A move belongs to the control under the pointer alone, as Windows delivers mouse moves: it
    // never passes on to the frame or window behind, so a place without a handler changes
    // nothing. Only places with a handler follow the pointer without a button held.
    setMouseTracking(true);
    // findChildren searches recursively, so inner parts such as a list's viewport get the filter
    // too.
    for (QWidget* widget : findChildren<QWidget*>()) {
        widget->installEventFilter(this);
        // Stops an unhandled move from reaching the parent widget, which keeps the rule stated
        // above.
        widget->setAttribute(Qt::WA_NoMousePropagation);
        QWidget* control = controlAt(widget);
        if (control == listView1_ || mouseMoveHandlers_.contains(control)) {
            // The list view's parts track too, so listEvent sees their moves even without a button
            // held.
            widget->setMouseTracking(true);
        }
    }
}

// Climbs from a widget to the nearest registered control; a widget under none of them maps to the
// window. A child of listView1_ maps to listView1_ when listView1_ is registered.
QWidget* Form1::controlAt(QWidget* widget) {
    for (QWidget* at = widget; at != nullptr && at != this; at = at->parentWidget()) {
        if (controls_.contains(at)) {
            return at;
        }
    }
    return this;
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // The filter sits only on children, so moves on the window's own surface are handled here.
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // Objects that are not widgets pass through untouched.
    if (!watched->isWidgetType()) {
        return QWidget::eventFilter(watched, event);
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (controlAt(widget) == listView1_) {
        // Every event of the list's parts goes to listEvent first; when listEvent does not take
        // it, the default filter decides. Moves over the list never reach the handler table.
        return listEvent(*widget, *event) || QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseMove) {
        const auto handler = mouseMoveHandlers_.constFind(controlAt(widget));
        // Calls the member function stored for that control; the event is not consumed, so the
        // widget still receives it.
        if (handler != mouseMoveHandlers_.constEnd()) {
            (this->*handler.value())();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace folioset::app
