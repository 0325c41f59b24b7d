#pragma once

#include "app/Form1.h"
#include "support/ScriptedDoubles.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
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
    // No journal unless a test asks for one: the user's own stays untouched.
    services.stateFolder = std::string();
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

// A fresh program folder holding the project's `resources`; null when it cannot be made.
inline std::unique_ptr<QTemporaryDir> programFolder(const QStringList& resources = {}) {
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        return nullptr;
    }
    for (const QString& name : resources) {
        if (!copyResource(name, folder->path())) {
            return nullptr;
        }
    }
    return folder;
}

// The window, loaded and shown from `folder`, once the window system has exposed it; `adjust`
// changes its services first. Null when it never shows.
inline std::unique_ptr<app::Form1>
showWindow(const QString& folder, const std::function<void(app::Form1Services&)>& adjust = {}) {
    app::Form1Services services = windowServices(folder);
    if (adjust) {
        adjust(services);
    }
    auto form = std::make_unique<app::Form1>(services);
    form->Form_Load();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        return nullptr;
    }
    return form;
}

} // namespace folioset::testing
