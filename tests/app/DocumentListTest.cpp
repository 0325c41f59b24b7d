/*
 * Drives the window's document list with synthetic events and checks what the list holds
 * afterwards. Each test opens a fresh window over a temporary program folder, with or without a
 * drag image, and seeds the list through AddDocumentToList. It then sends drag-enter and drop
 * events straight to the list's viewport, or mouse presses, moves and releases to the window
 * handle. Afterwards it reads the item texts back by their 1-based indexes. Item positions come
 * from the tree widget's visual rectangles mapped into window coordinates, so no test depends on
 * fixed pixels.
 */
#include "app/Form1.h"

#include "WindowTestSupport.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

using folioset::app::Form1;
using folioset::app::vbArrow;
using folioset::app::vbCustom;
using folioset::app::vbDefault;
using Texts = std::vector<std::string>;

class DocumentListTest : public QObject {
    Q_OBJECT

  private:
    // withDragImage puts drag.ico in the program folder; dragWithTheButtonHeldTradesTexts needs it
    // to see the custom pointer, and the other tests leave it out.
    void openWindow(bool withDragImage) {
        folder_ = folioset::testing::programFolder(withDragImage ? QStringList{"drag.ico"}
                                                                 : QStringList{});
        QVERIFY(folder_ != nullptr);
        form_ = folioset::testing::showWindow(folder_->path());
        QVERIFY(form_ != nullptr);
    }

    void fill(const Texts& texts) {
        for (const std::string& text : texts) {
            form_->AddDocumentToList(text);
        }
    }

    // ListItems counts from 1, so the loop runs from 1 to count inclusive; an empty list gives an
    // empty vector.
    Texts texts() const {
        Texts all;
        for (int i = 1; i <= form_->ListItems().count(); ++i) {
            all.push_back(form_->ListItems().text(i));
        }
        return all;
    }

    // Drops and item rectangles work in viewport coordinates, not the tree widget's, because the
    // header sits above the items inside the widget.
    QWidget& itemArea() const { return *form_->ListView1().viewport(); }

    // The middle of item `index` (1-based), in the window's coordinates, where the window
    // system reports mouse events.
    QPoint itemPoint(int index) const {
        QTreeWidget& list = form_->ListView1();
        // visualItemRect answers in viewport coordinates, which is why the point is mapped from
        // itemArea rather than from the list.
        const QRect rect = list.visualItemRect(list.topLevelItem(index - 1));
        return itemArea().mapTo(form_.get(), rect.center());
    }

    QWindow* window() const { return form_->windowHandle(); }

    // Drags `data` over the list and drops it there, as the desktop does; whether the list
    // took the drag over it.
    bool dragAndDrop(const QMimeData& data) {
        // The viewport's centre is always inside the list, which is all these drops need; which
        // item lies under it does not matter.
        const QPoint at = itemArea().rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&itemArea(), &enter);
        // A drag counts as taken only if the enter event was accepted and kept a real drop action.
        // The drop is sent even after a refusal, so a refused drag also shows that the drop itself
        // adds nothing.
        const bool accepted = enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&itemArea(), &drop);
        return accepted;
    }

    // Turns local paths into file URLs; the paths need not exist, and these tests drop paths that
    // are never created.
    static QList<QUrl> files(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        return urls;
    }

  private slots:
    // form_ is reset before folder_, so the window goes while the program folder it was shown from
    // is still there.
    void cleanup() {
        form_.reset();
        folder_.reset();
    }

    // Files and folders alike, in the order of the drop data, after what is there; a path
    // already listed is listed again.
    void dropAppendsEveryPathInOrder() {
        openWindow(false);
        fill({"/docs/a.docx"});
        QMimeData data;
        data.setUrls(files({"/docs/c.docx", "/docs/folder", "/docs/a.docx"}));
        QVERIFY(dragAndDrop(data));
        QCOMPARE(texts(), (Texts{"/docs/a.docx", "/docs/c.docx", "/docs/folder", "/docs/a.docx"}));
    }

    // Three payloads the list must refuse: plain text alone, one web URL, and a local file mixed
    // with a web URL. The last row shows that one non-file URL spoils the whole drop.
    void dropOfAnythingButFilesIsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::newRow("text") << "/docs/a.docx" << QList<QUrl>();
        QTest::newRow("web address")
            << "" << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.docx"))};
        QTest::newRow("a file and a web address")
            << "" << (files({"/docs/a.docx"}) << QUrl(QStringLiteral("https://example.org/b")));
    }

    void dropOfAnythingButFilesIsRefused() {
        QFETCH(QString, text);
        QFETCH(QList<QUrl>, urls);
        openWindow(false);
        fill({"/docs/a.docx"});
        QMimeData data;
        // An empty column leaves that format out of the drop data, so each row carries only what
        // it names.
        if (!text.isEmpty()) {
            data.setText(text);
        }
        if (!urls.isEmpty()) {
            data.setUrls(urls);
        }
        QVERIFY(!dragAndDrop(data));
        // Only the seeded item remains, so not even the local file of the mixed row was added.
        QCOMPARE(texts(), Texts{"/docs/a.docx"});
    }

    // Clicking an item leaves the list a drop target.
    void dropsAreTakenAfterAnItemClick() {
        openWindow(false);
        fill({"/docs/a.docx"});
        // The click goes to the window handle in window coordinates, as a real click does, so the
        // list's own mouse handling runs before the drop.
        QTest::mouseClick(window(), Qt::LeftButton, {}, itemPoint(1));
        QMimeData data;
        data.setUrls(files({"/docs/b.docx"}));
        QVERIFY(dragAndDrop(data));
        QCOMPARE(texts(), (Texts{"/docs/a.docx", "/docs/b.docx"}));
    }

    void doubleClickRemovesTheItem() {
        openWindow(false);
        fill({"/a", "/b", "/c"});
        // Removing /b shifts /c up to index 2, so the second double-click at the same point
        // removes /c.
        QTest::mouseDClick(window(), Qt::LeftButton, {}, itemPoint(2));
        QCOMPARE(texts(), (Texts{"/a", "/c"}));
        QTest::mouseDClick(window(), Qt::LeftButton, {}, itemPoint(2));
        QCOMPARE(texts(), Texts{"/a"});
    }

    void doubleClickOnAnEmptyListDoesNothing() {
        openWindow(false);
        // With no items, (5, 5) in the viewport is on nothing; the count must stay 0.
        QTest::mouseDClick(window(), Qt::LeftButton, {},
                           itemArea().mapTo(form_.get(), QPoint(5, 5)));
        QCOMPARE(form_->ListItems().count(), 0);
    }

    // Pressing item 2 and moving over item 3 trades their texts, selects item 3 and drags on
    // from there; the drag image shows from the press, the arrow from the release, after which
    // moves change nothing.
    void dragWithTheButtonHeldTradesTexts() {
        openWindow(true);
        fill({"/a", "/b", "/c", "/d"});
        QCOMPARE(form_->ListView1MousePointer(), vbDefault);
        QTest::mousePress(window(), Qt::LeftButton, {}, itemPoint(2));
        QCOMPARE(form_->ListView1MousePointer(), vbCustom);
        QVERIFY(form_->ListView1MouseIcon().has_value());
        // DragItem records the 1-based index of the pressed item.
        QCOMPARE(form_->listDrag().DragItem(), std::optional<int>(2));

        // Crossing into item 3 swaps /b and /c, so the dragged /b now sits at 3. Moving on to item
        // 4 swaps it with /d, carrying /b to the end.
        QTest::mouseMove(window(), itemPoint(3));
        QCOMPARE(texts(), (Texts{"/a", "/c", "/b", "/d"}));
        QCOMPARE(form_->ListItems().selectedIndex(), std::optional<int>(3));
        QTest::mouseMove(window(), itemPoint(4));
        QCOMPARE(texts(), (Texts{"/a", "/c", "/d", "/b"}));

        QTest::mouseRelease(window(), Qt::LeftButton, {}, itemPoint(4));
        QCOMPARE(form_->ListView1MousePointer(), vbArrow);
        // After the release, a move back over item 1 leaves the order alone, so the drag ended
        // with the button.
        QTest::mouseMove(window(), itemPoint(1));
        QCOMPARE(texts(), (Texts{"/a", "/c", "/d", "/b"}));
    }

    // Without the image beside the program the click still picks the item to drag.
    void withoutTheDragImageThePointerStays() {
        openWindow(false);
        fill({"/a", "/b"});
        QTest::mousePress(window(), Qt::LeftButton, {}, itemPoint(1));
        QCOMPARE(form_->ListView1MousePointer(), vbDefault);
        QVERIFY(!form_->ListView1MouseIcon().has_value());
        QTest::mouseMove(window(), itemPoint(2));
        // Without drag.ico the pressed /a still follows the mouse to index 2, and the release
        // still sets the arrow.
        QCOMPARE(texts(), (Texts{"/b", "/a"}));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, itemPoint(2));
        QCOMPARE(form_->ListView1MousePointer(), vbArrow);
    }

    // The heading is part of the list: a press there counts, its release ends it, and dragging
    // its divider still widens the column.
    void aPressOnTheHeadingIsAPressInTheList() {
        openWindow(false);
        fill({"/a", "/b"});
        QHeaderView& heading = *form_->ListView1().header();
        // The divider is the last pixel of the first section: its viewport position plus its width
        // minus one, where a press starts a resize.
        const int divider = heading.sectionViewportPosition(0) + heading.sectionSize(0) - 1;
        const QPoint onDivider =
            heading.viewport()->mapTo(form_.get(), QPoint(divider, heading.height() / 2));
        const int widthBefore = heading.sectionSize(0);

        QTest::mousePress(window(), Qt::LeftButton, {}, onDivider);
        // ListMouseDown is set even though the press hit the header and not an item.
        QVERIFY(form_->listDrag().ListMouseDown());
        QTest::mouseMove(window(), onDivider - QPoint(40, 0));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, onDivider - QPoint(40, 0));
        QVERIFY(!form_->listDrag().ListMouseDown());
        QCOMPARE(form_->ListView1MousePointer(), vbArrow);
        // Dragging the divider 40 pixels left narrows the column by exactly 40. No item was under
        // the press, so the order is untouched.
        QCOMPARE(heading.sectionSize(0), widthBefore - 40);
        QCOMPARE(texts(), (Texts{"/a", "/b"}));
    }

  private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Form1> form_;
};

// QTEST_MAIN supplies main with a QApplication, which the widgets need.
QTEST_MAIN(DocumentListTest)
#include "DocumentListTest.moc"
