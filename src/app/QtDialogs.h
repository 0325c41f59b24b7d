#pragma once

#include "app/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace folioset::app {

// The window's dialogs: message boxes, prompt, open-file dialog and folder picker, modal to
// `owner`.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* owner) : owner_(owner) {}

    void message(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    std::string prompt(const std::string& text, const std::string& defaultAnswer) override;
    std::vector<std::string> openFiles(const OpenFileRequest& request) override;
    std::string browseForFolder(const std::string& title) override;

  private:
    QPointer<QWidget> owner_;
};

// "Name (pattern)|pattern|..." as the file dialog's name filters, "Name (pattern)" each.
QStringList nameFilters(const std::string& filter);

} // namespace folioset::app
