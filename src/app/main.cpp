#include "app/Display.h"
#include "app/Form1.h"
#include "core/Version.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Asked before any display is needed, so that it answers on a machine without one.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("folioset %s\n", folioset::kVersion);
        return 0;
    }
    if (const auto problem = folioset::app::missingDisplayMessage(argc > 0 ? argv[0] : nullptr)) {
        std::fputs(problem->c_str(), stderr);
        return 1;
    }
    QApplication application(argc, argv);
    folioset::app::Form1 form(folioset::app::Form1Services::forThisProgram());
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
