/*
 * Builds the environment the command line runs in and hands it to cli::run with the arguments,
 * program name excluded: the word processor factory, the system's processes, whether standard
 * input and standard error are terminals, and the journal's state folder.
 */
#include "cli/Cli.h"
#include "engine/Engine.h"
#include "journal/RunFile.h"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const auto factory = folioset::engine::makeApplicationFactory();
        const folioset::cli::Environment environment{
            *factory, folioset::headerfooter::systemProcesses(), isatty(STDIN_FILENO) == 1,
            isatty(STDERR_FILENO) == 1, folioset::journal::defaultStateFolder()};
        return folioset::cli::run(args, std::cin, std::cout, std::cerr, environment);
    } catch (const std::exception& error) {
        // Any exception that escapes, including one from making the factory, ends the program with
        // a failing status.
        std::cerr << "folioset-cli: " << error.what() << '\n';
        return folioset::cli::kExitDocumentFailed;
    }
}
