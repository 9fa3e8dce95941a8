#pragma once

// The program's icon file (.ico) on Qt: the images the windows take from it.
//
// The small images of an icon file are 32-bit bitmaps, read here. Qt reads icon files through
// a plugin that it looks up among all its image plugins and loads at the first image, which
// took half a millisecond of every start; it still reads any image in another form (a PNG,
// a bitmap of fewer colours), and any file this reading does not take as it stands.

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <string_view>

namespace quillet {

// The file's first image: the check dialog's picture. Raises InvalidGraphicError "Icon image
// is not valid" for a file that holds no image that can be read.
QPixmap icon_picture(std::string_view icon_file);

// Its images no wider than `largest` pixels, for a window's icon: the window system takes the
// size it shows from them.
QIcon window_icon(std::string_view icon_file, int largest);

// The image at that place in the file as this reading takes it; null where it leaves the image
// to Qt's reader.
QImage icon_bitmap(std::string_view icon_file, int index);

}  // namespace quillet
