// The window's Apply run over the documents given, as a user would start it: the documents in
// the list, "append" chosen for both sides with the texts typed, Apply! clicked. Run with
// QT_QPA_PLATFORM=offscreen. Exits 0 when the run ended with "Done.".
//   folioset-bench-window HEADER_TEXT FOOTER_TEXT FILE...

#include <QApplication>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "app/Form1.h"
#include "headerfooter/ProcessSource.h"

namespace {

class Answers : public folioset::app::Dialogs {
  public:
    void message(const std::string& text) override { shown.push_back(text); }
    bool askYesNo(const std::string& text) override {
        shown.push_back(text);
        return true;
    }
    std::string prompt(const std::string&, const std::string&) override { return {}; }
    std::vector<std::string> openFiles(const folioset::app::OpenFileRequest&) override {
        return {};
    }
    std::string browseForFolder(const std::string&) override { return {}; }

    std::vector<std::string> shown;
};

// No word processor runs beside the benchmark.
class NoProcesses : public folioset::headerfooter::ProcessSource {
  public:
    std::vector<folioset::headerfooter::ProcessInfo> processes() const override { return {}; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HEADER_TEXT FOOTER_TEXT FILE...\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    Answers answers;
    const NoProcesses processes;
    folioset::app::Form1Services services;
    services.programFolder = QCoreApplication::applicationDirPath();
    services.draw = [] { return 0.5; };
    services.dialogs = &answers;
    services.processes = &processes;
    folioset::app::Form1 form(services);
    form.Form_Load();
    for (int i = 3; i < argc; ++i) {
        form.AddDocumentToList(argv[i]);
    }
    form.Option1().setChecked(true);
    form.Option3().setChecked(true);
    form.Text1().setPlainText(QString::fromUtf8(argv[1]));
    form.Text2().setPlainText(QString::fromUtf8(argv[2]));
    form.Check7_Click();
    for (const std::string& text : answers.shown) {
        std::printf("%s\n", text.c_str());
    }
    return answers.shown == std::vector<std::string>{"Done."} ? 0 : 1;
}
