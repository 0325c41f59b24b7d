#include "app/Display.h"
#include "app/Form1.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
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
