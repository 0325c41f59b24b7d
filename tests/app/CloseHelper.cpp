// Opens the window and closes it the way the user does, from the state named by its one
// argument: "idle" (waiting in the event loop) or "walk" (a long walk that yields to the event
// loop, with the hourglass showing). It prints "closing" just before the close; should the
// process outlive the close, it says so and ends with status 3.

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
