#pragma once

#include "app/Form1.h"
#include "support/ScriptedDoubles.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace folioset::testing {

// Services for a window under test: the program folder is `folder`, the draw never opens the
// home page unless told, and a page that would open is only recorded.
inline app::Form1Services windowServices(const QString& folder,
                                         std::vector<std::string>* opened = nullptr,
                                         double draw = 0.5) {
    app::Form1Services services;
    services.programFolder = folder;
    services.draw = [draw] { return draw; };
    services.openBrowser = [opened](const std::string& address) {
        if (opened != nullptr) {
            opened->push_back(address);
        }
    };
    return services;
}

// Copies one of the project's resource files into `folder`.
inline bool copyResource(const QString& name, const QString& folder) {
    return QFile::copy(QStringLiteral(FOLIOSET_RESOURCES_DIR "/") + name,
                       QDir(folder).filePath(name));
}

} // namespace folioset::testing
