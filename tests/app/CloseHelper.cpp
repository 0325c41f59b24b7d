// Opens the window and closes it in the state its argument names, "idle" or "walk" (a long walk
// yielding to the event loop); prints "closing" first and ends with 3 if it outlives the close.

#include "app/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    folioset::app::Form1Services services;
    services.programFolder = QCoreApplication::applicationDirPath();
    services.draw = [] { return 0.5; };
    folioset::app::Form1 form(services);
    form.Form_Load();
    form.show();

    QTimer::singleShot(100, &form, [&form] {
        say("closing");
        form.close();
    });

    const bool walk = argc > 1 && std::strcmp(argv[1], "walk") == 0;
    if (walk) {
        form.setMousePointer(folioset::app::vbHourglass);
        QElapsedTimer elapsed;
        elapsed.start();
        // Far longer than the close takes to come; it ends only if closing did not.
        while (elapsed.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        say("the walk went on after the close");
    } else {
        QApplication::exec();
        say("the event loop went on after the close");
    }
    return 3;
}
