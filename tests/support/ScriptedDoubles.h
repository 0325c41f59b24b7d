#pragma once

// Doubles for the Word question: a process list given by the test and a message box that
// answers what it was told and remembers what it was asked.

#include "headerfooter/MessageBox.h"
#include "headerfooter/ProcessSource.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace folioset::testing {

class FixedProcesses : public headerfooter::ProcessSource {
  public:
    explicit FixedProcesses(std::vector<headerfooter::ProcessInfo> processes = {})
        : processes_(std::move(processes)) {}
    std::vector<headerfooter::ProcessInfo> processes() const override { return processes_; }

    static FixedProcesses withWordProcessor() {
        return FixedProcesses(
            {{"bash", {"bash"}}, {"soffice.bin", {"/usr/lib/libreoffice/program/soffice.bin"}}});
    }

  private:
    std::vector<headerfooter::ProcessInfo> processes_;
};

class FailingProcesses : public headerfooter::ProcessSource {
  public:
    std::vector<headerfooter::ProcessInfo> processes() const override {
        throw std::runtime_error("no process list");
    }
};

class ScriptedMessageBox : public headerfooter::MessageBox {
  public:
    explicit ScriptedMessageBox(headerfooter::MessageBoxAnswer answer) : answer_(answer) {}

    headerfooter::MessageBoxAnswer askYesNo(const std::string& text,
                                            headerfooter::MessageBoxAnswer defaultAnswer) override {
        asked.push_back(text);
        defaults.push_back(defaultAnswer);
        return answer_;
    }

    std::vector<std::string> asked;
    std::vector<headerfooter::MessageBoxAnswer> defaults;

  private:
    headerfooter::MessageBoxAnswer answer_;
};

} // namespace folioset::testing
