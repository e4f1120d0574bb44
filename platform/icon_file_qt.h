// Icons from image files for the window layer and the tray. A folder stands for a multi-image
// icon file (an icon with a picture per size): it holds one square image per size, named by its
// side (16.png, 32.png ...); a picture is decoded when a request first needs it, and a folder
// asked for again with the same pictures gives the icon already made.
#pragma once

#include <QIcon>
#include <QString>

namespace platform {

QIcon IconFromFile(const QString& path);

} // namespace platform
