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

// Fully transparent: the picture of the "..." buttons.
QPixmap transparentPicture();

// The window icon: transparent to the eye, but not wholly. icewm draws the pixels of an icon
// whose alpha is (nearly) 0 as opaque, so a fully transparent icon shows as a black square.
QPixmap windowIconPicture();

} // namespace folioset::app
