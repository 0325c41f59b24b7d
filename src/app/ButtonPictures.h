#pragma once

#include <QPixmap>

namespace folioset::app {

// The 32 x 32 pictures of the window, drawn at start-up.

// A Word document page with a blue W badge ("Add Word File(s)").
QPixmap wordPagePicture();

// An open yellow folder ("Add All Word File(s) In Folder").
QPixmap openFolderPicture();

// A Word document page over a second page, with a red plus sign ("Apply!").
QPixmap pagesWithPlusPicture();

// Fully transparent: the window icon and the picture of the "..." buttons.
QPixmap transparentPicture();

} // namespace folioset::app
