/*
 * A test fills the queues with the next* methods before the code under test runs. Each kind has
 * its own first-in first-out queue, so a prompt's answer is never taken by a question, however the
 * calls interleave. message takes nothing from any queue. openFiles also keeps the whole request
 * in openRequests, so tests can check its filter and flags.
 */
#pragma once

#include "app/Dialogs.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace folioset::testing {

// Dialogs told their answers beforehand: each one shown is recorded as a line of `shown` and
// takes the next answer of its kind; one without an answer left is a test fault.
class ScriptedDialogs : public app::Dialogs {
  public:
    void nextYesNo(bool yes) { yesNo_.push_back(yes); }
    void nextPrompt(std::string answer) { prompts_.push_back(std::move(answer)); }
    void nextFiles(std::vector<std::string> files) { files_.push_back(std::move(files)); }
    void nextFolder(std::string folder) { folders_.push_back(std::move(folder)); }

    void message(const std::string& text) override { shown.push_back("message: " + text); }

    bool askYesNo(const std::string& text) override {
        shown.push_back("question: " + text);
        return take(yesNo_, "question");
    }

    std::string prompt(const std::string& text, const std::string& defaultAnswer) override {
        // The default is recorded in brackets, for example "prompt: Enter file extension to load:
        // [doc]".
        shown.push_back("prompt: " + text + " [" + defaultAnswer + "]");
        return take(prompts_, "prompt");
    }

    std::vector<std::string> openFiles(const app::OpenFileRequest& request) override {
        shown.push_back("open: " + request.title + (request.multiSelect ? " (several)" : ""));
        openRequests.push_back(request);
        return take(files_, "open-file dialog");
    }

    std::string browseForFolder(const std::string& title) override {
        shown.push_back("folder: " + title);
        return take(folders_, "folder picker");
    }

    std::vector<std::string> shown;
    std::vector<app::OpenFileRequest> openRequests;

  private:
    template <typename T> static T take(std::deque<T>& answers, const char* what) {
        if (answers.empty()) {
            throw std::logic_error(std::string("no answer scripted for the ") + what);
        }
        // The answer is moved out before pop_front destroys the front element.
        T answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }

    std::deque<bool> yesNo_;
    std::deque<std::string> prompts_;
    std::deque<std::vector<std::string>> files_;
    std::deque<std::string> folders_;
};

} // namespace folioset::testing
