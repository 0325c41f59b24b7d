/*
 * Builds every control of the window from the design's geometry in twips, each placed relative to
 * its parent. The window is made white, and the controls that must look like the system's get its
 * colours back. A few local helpers (`place`, `pictureButton`, `frame`, `option`, `multiLine`,
 * `singleLine`) give each kind of control its name, position, font and colours. `place` also
 * records every control in `controls_`. The frames are created before the options, text boxes and
 * small buttons placed inside them. Once all exist, the tab order and the option groups used by
 * `focusNextPrevChild` are set.
 */
#include "app/ButtonPictures.h"
#include "app/Form1.h"
#include "app/Frame.h"
#include "app/PictureButton.h"
#include "app/Twips.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>

namespace folioset::app {

namespace {

// Client area of the window, in twips.
constexpr double kClientWidth = 6615;
// The window is fixed at this size, so it can never be resized away from the design's layout.
constexpr double kClientHeight = 8055;

// Font sizes of the design, in points.
constexpr double kSmallPoints = 9.0;
constexpr double kTextPoints = 9.75;
constexpr double kButtonPoints = 11.25;

// Italic and underline are cleared explicitly, so every control's font is plain Arial bold at the
// given size, whatever the family defaults to.
QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

// The window is white; text boxes, the list and the progress bar keep the system's colours.
void keepSystemColours(QWidget& widget) {
    // Children inherit the window's white palette, so this copies the application's Window, Base
    // and Button brushes back for the active, inactive and disabled groups alike.
    QPalette palette = widget.palette();
    const QPalette system = QApplication::palette(&widget);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setBrush(group, role, system.brush(group, role));
        }
    }
    widget.setPalette(palette);
}

// Only the one role is changed, for every colour group; the widget's other roles keep what they
// inherited.
void whiten(QWidget& widget, QPalette::ColorRole role) {
    QPalette palette = widget.palette();
    palette.setColor(role, Qt::white);
    widget.setPalette(palette);
}

} // namespace

void Form1::buildControls() {
    setObjectName(QStringLiteral("Form1"));
    // The customized hint lists only title, system menu, minimize and close, so no maximize button
    // is shown.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(horizontalPixels(kClientWidth), verticalPixels(kClientHeight));
    setWindowIcon(QIcon(windowIconPicture()));
    whiten(*this, QPalette::Window);
    // Without this the white Window role set just above would not be painted behind the controls.
    setAutoFillBackground(true);

    // Coordinates are twips relative to the parent, so options inside a frame use the frame's
    // corner. For example, if a pixel is 15 twips, the list's 120-twip left becomes 8 pixels.
    const auto place = [this](QWidget& control, const char* name, double left, double top,
                              double width, double height) {
        control.setObjectName(QString::fromLatin1(name));
        control.setGeometry(horizontalPixels(left), verticalPixels(top), horizontalPixels(width),
                            verticalPixels(height));
        controls_.insert(&control);
    };
    const auto pictureButton = [&](QWidget* parent, const char* name, const char* caption,
                                   const QPixmap& picture, double left, double top, double width,
                                   double height) {
        auto* button = new PictureButton(parent);
        place(*button, name, left, top, width, height);
        button->setText(QString::fromLatin1(caption));
        button->setPicture(picture);
        button->setFont(arialBold(kButtonPoints));
        whiten(*button, QPalette::Button);
        return button;
    };
    // Every frame's parent is the window itself. A frame never takes focus, so Tab and Shift+Tab
    // pass over it.
    const auto frame = [&](const char* name, const char* caption, double left, double top,
                           double width, double height) {
        auto* box = new Frame(QString::fromLatin1(caption), this);
        place(*box, name, left, top, width, height);
        box->setFont(arialBold(kSmallPoints));
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    };
    // Radio buttons that share a parent frame are exclusive with each other, which makes each
    // frame's three options one choice.
    const auto option = [&](QGroupBox* parent, const char* name, const char* caption, double left,
                            double top, double width, double height) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), parent);
        place(*button, name, left, top, width, height);
        button->setFont(arialBold(kSmallPoints));
        return button;
    };
    // Lines never wrap and both scroll bars always show. With Tab changing focus, Tab leaves the
    // box and reaches `focusNextPrevChild` instead of typing a tab character.
    const auto multiLine = [&](QGroupBox* parent, const char* name, double left, double top,
                               double width, double height) {
        auto* text = new QPlainTextEdit(parent);
        place(*text, name, left, top, width, height);
        text->setFont(arialBold(kTextPoints));
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setTabChangesFocus(true);
        keepSystemColours(*text);
        return text;
    };
    const auto singleLine = [&](QGroupBox* parent, const char* name, double left, double top,
                                double width, double height) {
        auto* text = new QLineEdit(parent);
        place(*text, name, left, top, width, height);
        text->setFont(arialBold(kSmallPoints));
        keepSystemColours(*text);
        return text;
    };

    // The list starts with no columns and a single selection, without tree decoration.
    listView1_ = new QTreeWidget(this);
    place(*listView1_, "ListView1", 120, 120, 6375, 1575);
    listView1_->setFont(arialBold(kSmallPoints));
    listView1_->setToolTip(QString::fromLatin1(kListToolTip));
    listView1_->setColumnCount(0);
    listView1_->setRootIsDecorated(false);
    listView1_->setItemsExpandable(false);
    listView1_->setUniformRowHeights(true);
    listView1_->setAllColumnsShowFocus(true);
    listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A column keeps the width it is given; the user widens it by its heading's divider.
    listView1_->header()->setStretchLastSection(false);
    // Files dropped from outside are taken; the list never starts a drag of its own.
    listView1_->setDragDropMode(QAbstractItemView::NoDragDrop);
    listView1_->setDragEnabled(false);
    listView1_->setAcceptDrops(true);
    // Drops arrive at the item area's viewport rather than at the list, so the viewport must
    // accept them for `listEvent` to see them.
    listView1_->viewport()->setAcceptDrops(true);
    keepSystemColours(*listView1_);

    // The three big buttons sit in one row at top 1800, each 2055 wide with 105 twips between
    // them: 120 + 2055 + 105 = 2280.
    check3_ =
        pictureButton(this, "Check3", "Add Word File(s)", wordPagePicture(), 120, 1800, 2055, 1095);
    check6_ = pictureButton(this, "Check6", "Add All Word File(s) In Folder", openFolderPicture(),
                            2280, 1800, 2055, 1095);
    check7_ =
        pictureButton(this, "Check7", "Apply!", pagesWithPlusPicture(), 4440, 1800, 2055, 1095);

    // The range runs from 0 to 100 and starts empty; no percentage text is drawn.
    progressBar1_ = new QProgressBar(this);
    place(*progressBar1_, "ProgressBar1", 120, 7560, 6375, 375);
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->setTextVisible(false);
    progressBar1_->setFocusPolicy(Qt::NoFocus);
    keepSystemColours(*progressBar1_);

    frame1_ = frame("Frame1", "Header", 120, 2920, 6375, 2175);
    option2_ = option(frame1_, "Option2", "Clear existing header and use:", 120, 240, 2895, 255);
    option1_ = option(frame1_, "Option1", "Append to existing header:", 3360, 240, 2775, 255);
    text1_ = multiLine(frame1_, "Text1", 240, 540, 6015, 840);

    frame2_ = frame("Frame2", "Footer", 120, 5160, 6375, 2295);
    option4_ = option(frame2_, "Option4", "Clear existing footer and use:", 120, 240, 2895, 255);
    option3_ = option(frame2_, "Option3", "Append to existing footer:", 3360, 240, 2775, 255);
    text2_ = multiLine(frame2_, "Text2", 240, 540, 6015, 840);

    // `Option5` is created after the footer frame but is still a child of `frame1_`, so it joins
    // the header's exclusive group.
    option5_ = option(frame1_, "Option5", "Use header found in this file:", 120, 1440, 4095, 255);
    text3_ = singleLine(frame1_, "Text3", 240, 1720, 5535, 330);
    check1_ = pictureButton(frame1_, "Check1", "...", transparentPicture(), 5880, 1720, 375, 330);
    check2_ = pictureButton(frame2_, "Check2", "...", transparentPicture(), 5880, 1725, 375, 330);
    text4_ = singleLine(frame2_, "Text4", 240, 1725, 5535, 330);
    option6_ = option(frame2_, "Option6", "Use footer found in this file:", 120, 1440, 4095, 255);

    // Both sides start on "Append"; checking one option clears its siblings in the same frame.
    option1_->setChecked(true);
    option3_->setChecked(true);

    // The tab order of the design; the frames and the progress bar never take the focus.
    tabOrder_ = {listView1_, check3_, check6_,  check7_, option2_, option1_, text1_, option4_,
                 option3_,   text2_,  option5_, text3_,  check1_,  check2_,  text4_, option6_};
    // The order is chained pair by pair: the 16 controls give 15 `setTabOrder` calls.
    for (std::size_t i = 0; i + 1 < tabOrder_.size(); ++i) {
        setTabOrder(tabOrder_[i], tabOrder_[i + 1]);
    }
    // Each group lists its frame's options in tab order, matching `tabOrder_`, so the first of a
    // group is found the same way in both.
    optionGroups_ = {{option2_, option1_, option5_}, {option4_, option3_, option6_}};
}

} // namespace folioset::app
