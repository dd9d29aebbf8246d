#pragma once
// The default icon as GDK sees it, and as the PNG file that the tray host and the notification
// service read by path.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>

#include "default_icon.h"
#include "glib_ptr.h"
#include "result.h"

namespace vantor {

GObjectPtr<GdkPixbuf> iconPixbuf(const IconPixels& icon);

// Writes the icon as a PNG at `file`, creating its folder; the file is replaced whole, so a reader
// never sees half an icon.
Status writeIconFile(const IconPixels& icon, const std::filesystem::path& file);

}  // namespace vantor
