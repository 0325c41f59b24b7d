/*
 * The file buttons share one `commonDialog1_`. Each resets its file name, flags, title and filter
 * before `ShowOpen`, so no setting of an earlier use carries over. The chosen paths go to the list
 * or into a path box.
 */
#include "app/Form1.h"

#include "doclist/FileDialogResult.h"

#include <QFile>
#include <QLineEdit>

namespace folioset::app {

void Form1::Check3_Click() {
    commonDialog1_.setFileName("");
    commonDialog1_.setFlags(kAddFilesFlags);
    commonDialog1_.setDialogTitle(kAddFilesTitle);
    commonDialog1_.setFilter(kWordFilesFilter);
    commonDialog1_.ShowOpen();
    // Every path `chosenFiles` takes from the dialog's result enters the list one by one through
    // `AddDocumentToList`.
    for (const std::string& path : doclist::chosenFiles(commonDialog1_.FileName())) {
        AddDocumentToList(path);
    }
}

void Form1::Check1_Click() {
    browseInto(*text3_);
}

void Form1::Check2_Click() {
    browseInto(*text4_);
}

// The chosen file replaces the box's whole content; the side's selected option stays.
void Form1::browseInto(QLineEdit& box) {
    commonDialog1_.setFileName("");
    commonDialog1_.setFlags(kBrowseFlags);
    commonDialog1_.setDialogTitle(kBrowseTitle);
    commonDialog1_.setFilter(kWordFilesFilter);
    commonDialog1_.ShowOpen();
    // An empty file name, as when the dialog is cancelled, leaves the box's text untouched.
    if (!commonDialog1_.FileName().empty()) {
        box.setText(QFile::decodeName(QByteArray::fromStdString(commonDialog1_.FileName())));
    }
}

} // namespace folioset::app
