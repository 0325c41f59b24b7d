#include "app/QtDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace folioset::app {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

int showBox(QWidget* owner, const std::string& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), fromUtf8(text),
                    buttons, owner);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace

void QtDialogs::message(const std::string& text) {
    showBox(owner_, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDialogs::askYesNo(const std::string& text) {
    return showBox(owner_, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

std::string QtDialogs::prompt(const std::string& text, const std::string& defaultAnswer) {
    QInputDialog dialog(owner_);
    dialog.setWindowTitle(QString::fromLatin1(kApplicationTitle));
    dialog.setLabelText(fromUtf8(text));
    dialog.setTextValue(fromUtf8(defaultAnswer));
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.textValue().toStdString();
}

std::vector<std::string> QtDialogs::openFiles(const OpenFileRequest& request) {
    QFileDialog dialog(owner_, fromUtf8(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // One file may be a name typed for a file that does not exist yet; several must exist.
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters(request.filter));
    std::vector<std::string> chosen;
    if (dialog.exec() != QDialog::Accepted) {
        return chosen;
    }
    for (const QString& file : dialog.selectedFiles()) {
        chosen.push_back(localPath(file));
    }
    return chosen;
}

std::string QtDialogs::browseForFolder(const std::string& title) {
    return localPath(QFileDialog::getExistingDirectory(owner_, fromUtf8(title)));
}

QStringList nameFilters(const std::string& filter) {
    const QStringList parts = fromUtf8(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        const QString& pattern = parts[i + 1];
        // The dialog takes its patterns from the parentheses of the name.
        if (name.contains(QLatin1Char('(')) && name.endsWith(QLatin1Char(')'))) {
            const qsizetype open = name.lastIndexOf(QLatin1Char('('));
            filters << name.left(open) + QLatin1Char('(') +
                           QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           QLatin1Char(')');
        } else {
            filters << name + QStringLiteral(" (") +
                           QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           QLatin1Char(')');
        }
    }
    return filters;
}

} // namespace folioset::app
