#pragma once

#include "app/CommonDialog.h"
#include "app/Dialogs.h"
#include "app/HomePage.h"
#include "app/MousePointer.h"
#include "doclist/ListDrag.h"
#include "headerfooter/HeaderFooterOptions.h"

#include <QCursor>
#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDragMoveEvent;
class QDropEvent;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QTreeWidget;

namespace folioset::headerfooter {
class ProcessSource;
}

namespace folioset::app {

class ListViewItems;
class PictureButton;
class WindowCursor;

// The steps of `Form_Load`, in their order.
enum class StartupStep {
    CenterForm,
    MouseIcon,
    HomePage,
    Caption,
    ListColumns,
    ProgressBarColour,
};

// What the window takes from its surroundings; tests replace each part.
struct Form1Services {
    // The folder the pointer files are read from, without a trailing separator: the program's
    // own in the build, the installed data folder otherwise (see pointerFilesFolder).
    QString programFolder;
    UniformDraw draw = drawFromClock;
    BrowserLauncher openBrowser;
    // The window's own message boxes and file dialogs when none is given.
    Dialogs* dialogs = nullptr;
    // Told after each start-up step.
    std::function<void(StartupStep)> stepDone;
    // Where the Apply run looks for a running word processor; this machine's processes when
    // none is given.
    const headerfooter::ProcessSource* processes = nullptr;
    // Where the journal of runs is kept (the user's state folder when none is given); empty
    // keeps none.
    std::optional<std::string> stateFolder;

    // The program's own folder, the clock and the desktop's browser.
    static Form1Services forThisProgram();
};

inline constexpr const char* kWordFilesFilter = "Word Documents (*.do*)|*.do*|All Files (*.*)|*.*";
inline constexpr const char* kAddFilesTitle = "Add File(s) - Hold Ctrl to select multiple files";
inline constexpr std::int32_t kAddFilesFlags =
    cdlOFNReadOnly + cdlOFNAllowMultiselect + cdlOFNExplorer + cdlOFNLongNames;
inline constexpr const char* kBrowseTitle = "Browse to Word File";
inline constexpr std::int32_t kBrowseFlags = cdlOFNReadOnly + cdlOFNExplorer + cdlOFNLongNames;

inline constexpr const char* kListToolTip =
    "Drag and drop files here. Double-click item to remove it. Move bar to right and out of "
    "window to reveal full names.";

// The one window. Controls carry the object names of the design (`ListView1`, `Check3`...);
// every length the design gives is in twips.
class Form1 : public QWidget {
    Q_OBJECT

  public:
    explicit Form1(Form1Services services);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // The start-up sequence; runs once, before the window is first shown.
    void Form_Load();

    // Ends the process at once: nothing more runs, nothing is asked or saved.
    [[noreturn]] void Form_Unload();

    QTreeWidget& ListView1() const { return *listView1_; }
    PictureButton& Check1() const { return *check1_; }
    PictureButton& Check2() const { return *check2_; }
    PictureButton& Check3() const { return *check3_; }
    PictureButton& Check6() const { return *check6_; }
    PictureButton& Check7() const { return *check7_; }
    QProgressBar& ProgressBar1() const { return *progressBar1_; }
    QGroupBox& Frame1() const { return *frame1_; }
    QGroupBox& Frame2() const { return *frame2_; }
    QRadioButton& Option1() const { return *option1_; }
    QRadioButton& Option2() const { return *option2_; }
    QRadioButton& Option3() const { return *option3_; }
    QRadioButton& Option4() const { return *option4_; }
    QRadioButton& Option5() const { return *option5_; }
    QRadioButton& Option6() const { return *option6_; }
    QPlainTextEdit& Text1() const { return *text1_; }
    QPlainTextEdit& Text2() const { return *text2_; }
    QLineEdit& Text3() const { return *text3_; }
    QLineEdit& Text4() const { return *text4_; }

    // 0 default, 11 hourglass, 99 the hand of `MouseIcon` (the platform's pointing hand when
    // none was loaded), shown over the whole window and every control on it.
    MousePointerValue MousePointer() const { return mousePointer_; }
    void setMousePointer(MousePointerValue pointer);
    const std::optional<QCursor>& MouseIcon() const { return mouseIcon_; }

    // The outer position in twips, as last written.
    float Left() const { return left_; }
    float Top() const { return top_; }
    void setLeft(float left);
    void setTop(float top);

    Dialogs& dialogs() { return *dialogs_; }
    CommonDialog& CommonDialog1() { return commonDialog1_; }

    // The document list: its items, and the drag state the window holds for its lifetime.
    doclist::ListItems& ListItems();
    const doclist::ListDrag& listDrag() const { return listDrag_; }
    // The one way a path enters the list.
    void AddDocumentToList(const std::string& path);

    // The list's own pointer: 0 its ordinary one, 1 the arrow, 99 the drag image of
    // `ListView1MouseIcon`.
    MousePointerValue ListView1MousePointer() const { return listMousePointer_; }
    const std::optional<QCursor>& ListView1MouseIcon() const { return listMouseIcon_; }

    // What the Apply run does to each side, derived anew from the option controls.
    headerfooter::HeaderFooterSide headerSide() const;
    headerfooter::HeaderFooterSide footerSide() const;

    // The actions of the picture buttons, run by a click that finds `Value` at 1 once the
    // button is up again.
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check6_Click();
    void Check7_Click();

    // The list's events. A press is reported before the item click it makes; the move's point
    // is in the coordinates of the list's item area.
    void ListView1_ItemClick();
    void ListView1_MouseDown();
    void ListView1_MouseMove(int x, int y);
    void ListView1_MouseUp();
    void ListView1_DblClick();
    void ListView1_OLEDragOver(QDragMoveEvent& event);
    void ListView1_OLEDragDrop(QDropEvent& event);

    // A length of the design, in twips, as pixels on this screen.
    int horizontalPixels(double twips) const;
    int verticalPixels(double twips) const;

    // The hover rule: the hand over the picture buttons, the default pointer over the window
    // background, the frames, the first two options and the list; the hourglass stays.
    void Form_MouseMove();
    void Frame1_MouseMove();
    void Frame2_MouseMove();
    void Option1_MouseMove();
    void Option2_MouseMove();
    void Check1_MouseMove();
    void Check2_MouseMove();
    void Check3_MouseMove();
    void Check6_MouseMove();
    void Check7_MouseMove();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    using MouseMoveHandler = void (Form1::*)();

    void buildControls();
    void wireMouseMoves();
    void wireEvents();
    bool listEvent(QWidget& widget, QEvent& event);
    void setListMousePointer(MousePointerValue pointer);
    void browseInto(QLineEdit& box);
    void hover(HoverRole role);
    void showMousePointer();
    void loadMouseIcon();
    void configureListColumns();
    void whitenProgressBar();
    void stepDone(StartupStep step);
    QWidget* controlAt(QWidget* widget);

    Form1Services services_;
    std::unique_ptr<Dialogs> ownDialogs_;
    Dialogs* dialogs_ = nullptr;
    CommonDialog commonDialog1_;

    QTreeWidget* listView1_ = nullptr;
    PictureButton* check1_ = nullptr;
    PictureButton* check2_ = nullptr;
    PictureButton* check3_ = nullptr;
    PictureButton* check6_ = nullptr;
    PictureButton* check7_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QRadioButton* option3_ = nullptr;
    QRadioButton* option4_ = nullptr;
    QRadioButton* option5_ = nullptr;
    QRadioButton* option6_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
    QPlainTextEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QLineEdit* text4_ = nullptr;

    QSet<QWidget*> controls_;
    QHash<QWidget*, MouseMoveHandler> mouseMoveHandlers_;

    MousePointerValue mousePointer_ = vbDefault;
    std::optional<QCursor> mouseIcon_;
    WindowCursor* windowCursor_ = nullptr;
    float left_ = 0.0F;
    float top_ = 0.0F;
    // `CenterForm` runs before the window manager has framed the window, so it runs once more
    // when the frame is known.
    bool centreWhenFramed_ = false;
    // The controls in the design's tab order, and the option groups of the two frames.
    std::vector<QWidget*> tabOrder_;
    std::vector<std::vector<QRadioButton*>> optionGroups_;

    std::unique_ptr<ListViewItems> listItems_;
    doclist::ListDrag listDrag_;
    MousePointerValue listMousePointer_ = vbDefault;
    std::optional<QCursor> listMouseIcon_;
};

} // namespace folioset::app
