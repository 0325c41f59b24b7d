#include "app/Display.h"
#include "app/Form1.h"
#include "app/ProgramArguments.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Answered before any display is needed, so that it answers on a machine without one.
    if (const auto answer = folioset::app::answerArguments(
            std::vector<std::string>(argv + std::min(argc, 1), argv + argc))) {
        std::fputs(answer->text.c_str(), answer->exitStatus == 0 ? stdout : stderr);
        return answer->exitStatus;
    }
    if (const auto problem = folioset::app::missingDisplayMessage(argc > 0 ? argv[0] : nullptr)) {
        std::fputs(problem->c_str(), stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // Wayland compositors match the window to its desktop entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName("io.github.folioset.folioset");
    folioset::app::Form1 form(folioset::app::Form1Services::forThisProgram());
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
