/*
 * Handles the document list's mouse and drag events. `listEvent` sorts raw events by the widget
 * they hit, the item area or the heading, and passes them to the `ListView1_` handlers. Reordering
 * by drag is left to `listDrag_`, while the list's pointer is set through `setListMousePointer`.
 * Files dropped from outside enter through `AddDocumentToList`, the same path as the add buttons.
 */
#include "app/DroppedFiles.h"
#include "app/Form1.h"
#include "app/ListViewItems.h"
#include "app/PointerFile.h"

#include <QCursor>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>

namespace folioset::app {

namespace {

// The leading separator is needed because `programFolder` is kept without a trailing one.
constexpr const char* kDragPointerFile = "/drag.ico";

} // namespace

doclist::ListItems& Form1::ListItems() {
    return *listItems_;
}

void Form1::AddDocumentToList(const std::string& path) {
    doclist::AddDocumentToList(*listItems_, path);
}

// The pointer is set on the item area's viewport. Custom with no loaded image falls back to the
// ordinary pointer.
void Form1::setListMousePointer(MousePointerValue pointer) {
    listMousePointer_ = pointer;
    QWidget& area = *listView1_->viewport();
    if (pointer == vbCustom && listMouseIcon_) {
        area.setCursor(*listMouseIcon_);
    } else if (pointer == vbArrow) {
        area.setCursor(Qt::ArrowCursor);
    } else {
        area.unsetCursor();
    }
}

void Form1::ListView1_ItemClick() {
    // The image is read at every click; a missing or unreadable one leaves the pointer as it is.
    if (auto icon = LoadPointerPicture(services_.programFolder + QLatin1String(kDragPointerFile))) {
        listMouseIcon_ = std::move(icon);
        setListMousePointer(vbCustom);
    }
    listDrag_.itemClick(*listItems_);
}

void Form1::ListView1_MouseDown() {
    listDrag_.mouseDown();
}

// The hover pointer is reset first. The target stays empty when the point lies outside the item
// area or on no item, and the drag measures height from the global pointer position.
void Form1::ListView1_MouseMove(int x, int y) {
    hover(HoverRole::Reset);
    const QPoint point(x, y);
    std::optional<int> target;
    if (listView1_->viewport()->rect().contains(point)) {
        if (QTreeWidgetItem* item = listView1_->itemAt(point)) {
            target = listItems_->indexOf(item);
        }
    }
    listDrag_.mouseMove(*listItems_, target, [] { return QCursor::pos().y(); });
}

void Form1::ListView1_MouseUp() {
    listDrag_.mouseUp();
    // Releasing the button always shows the arrow, whatever the drag did.
    setListMousePointer(vbArrow);
}

void Form1::ListView1_DblClick() {
    doclist::removeSelectedItem(*listItems_, listDrag_);
}

void Form1::ListView1_OLEDragOver(QDragMoveEvent& event) {
    // Only data that `droppedFiles` reads as files is accepted; anything else is refused, so no
    // drop follows.
    if (event.mimeData() != nullptr && droppedFiles(*event.mimeData())) {
        event.acceptProposedAction();
    } else {
        event.setDropAction(Qt::IgnoreAction);
        event.ignore();
    }
}

void Form1::ListView1_OLEDragDrop(QDropEvent& event) {
    const auto files = event.mimeData() != nullptr ? droppedFiles(*event.mimeData()) : std::nullopt;
    if (!files) {
        event.ignore();
        return;
    }
    for (const std::string& path : *files) {
        AddDocumentToList(path);
    }
    event.acceptProposedAction();
}

// A `true` result consumes the event, so the list's own handling never sees it.
bool Form1::listEvent(QWidget& widget, QEvent& event) {
    const bool itemArea = &widget == listView1_->viewport();
    // The column heading is part of the list for a press and its release; its own moves must
    // still reach it, since dragging its divider is how a long path is revealed.
    const bool heading =
        &widget == listView1_->header() || &widget == listView1_->header()->viewport();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (itemArea || heading) {
            ListView1_MouseDown();
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (itemArea || heading) {
            ListView1_MouseUp();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (!itemArea) {
            return false;
        }
        ListView1_DblClick();
        return true;
    case QEvent::MouseMove: {
        const auto& move = static_cast<QMouseEvent&>(event);
        // The point is mapped from the global position because a move may come from the heading,
        // whose local coordinates differ from the item area's.
        const QPoint at = listView1_->viewport()->mapFromGlobal(move.globalPosition().toPoint());
        ListView1_MouseMove(at.x(), at.y());
        // While the button is held the drag rule alone moves things: the control neither
        // changes its selection nor scrolls by itself.
        return listDrag_.ListMouseDown() && !heading;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (!itemArea) {
            return false;
        }
        ListView1_OLEDragOver(static_cast<QDragMoveEvent&>(event));
        return true;
    case QEvent::Drop:
        if (!itemArea) {
            return false;
        }
        ListView1_OLEDragDrop(static_cast<QDropEvent&>(event));
        return true;
    default:
        return false;
    }
}

} // namespace folioset::app
