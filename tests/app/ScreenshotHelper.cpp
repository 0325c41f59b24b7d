// Opens the window with a few documents listed, as resources/take_screenshot.sh photographs it:
// resources/take_screenshot.sh build/<name>/bin/folioset_screenshot_helper

#include "app/Form1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    folioset::app::Form1Services services;
    // Resources such as pointer files are looked for beside the helper program itself.
    services.programFolder = QCoreApplication::applicationDirPath();
    // A fixed draw keeps the window the same from one run to the next.
    services.draw = [] { return 0.5; };
    folioset::app::Form1 form(services);
    // Form_Load runs before any document is listed and before the window is shown.
    form.Form_Load();
    for (const char* path : {"/home/ana/Documents/Reports/2024 Annual Report.docx",
                             "/home/ana/Documents/Reports/Board Minutes March.docx",
                             "/home/ana/Documents/Letters/Offer letter - J. Smith.docx",
                             "/home/ana/Documents/Policies/Travel Policy v3.docx"}) {
        form.AddDocumentToList(path);
    }
    form.show();
    return QApplication::exec();
}
