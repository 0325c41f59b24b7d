#include "app/QtDialogs.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>

namespace folioset::app {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A box sized to a short text ("Done.") is narrower than its title bar needs, and the window
// manager cuts the title down to "F...". The frame's icon and buttons take about an inch and a
// half beside the title.
void makeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width =
        QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + box.logicalDpiX() * 3 / 2;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

int showBox(QWidget* owner, const std::string& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), fromUtf8(text),
                    buttons, owner);
    box.setDefaultButton(defaultButton);
    makeRoomForTitle(box);
    return box.exec();
}

// The names in the dialog's name box: one name, or several each in double quotes, as the
// dialog writes a selection of several; each taken in `folder` unless it is a full path.
QStringList typedFiles(const QString& text, const QDir& folder) {
    QStringList names;
    if (!text.contains(QLatin1Char('"'))) {
        names << text;
    } else {
        const QStringList parts = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < parts.size(); i += 2) {
            if (!parts[i].isEmpty()) {
                names << parts[i];
            }
        }
    }
    QStringList files;
    for (const QString& name : names) {
        files << (QDir::isAbsolutePath(name) ? name : folder.filePath(name));
    }
    return files;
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
    // The dialog's rules are ours to set only in Qt's own dialog, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name typed for a file that is not there is taken as typed, as the platform's dialog
    // takes it: the mode that allows that selects one file, so its views are opened up to
    // several.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (request.multiSelect) {
        for (const char* name : {"listView", "treeView"}) {
            if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name))) {
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
            }
        }
    }
    dialog.setNameFilters(nameFilters(request.filter));
    std::vector<std::string> chosen;
    if (dialog.exec() != QDialog::Accepted) {
        return chosen;
    }
    // The dialog gives the files selected in its view in place of what was typed as soon as
    // one typed name matches a file there; the name box holds them all, picked or typed.
    const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QStringList files = nameBox != nullptr && !nameBox->text().isEmpty()
                                  ? typedFiles(nameBox->text(), dialog.directory())
                                  : dialog.selectedFiles();
    for (const QString& file : files) {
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
        // "*.*" means every file on the platform the filter comes from, names without a dot too.
        const QString pattern =
            parts[i + 1] == QStringLiteral("*.*") ? QStringLiteral("*") : parts[i + 1];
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
