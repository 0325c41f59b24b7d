/*
 * Opens an address in the desktop's default browser through Qt's desktop services.
 */
#include "app/DesktopBrowser.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace folioset::app {

void openInDesktopBrowser(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

} // namespace folioset::app
