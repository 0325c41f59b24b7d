// The folder button's walk on its own: every .docx file under FOLDER, found as the window's
// "Add All Word File(s) In Folder" finds them, printed one a line.
//   folioset-bench-walk FOLDER

#include <cstdio>
#include <exception>
#include <string>

#include "doclist/AddFolder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        folioset::doclist::AddDocumentsInFolder(argv[1], "docx", [](const std::string& path) {
            std::fwrite(path.data(), 1, path.size(), stdout);
            std::fputc('\n', stdout);
        });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
