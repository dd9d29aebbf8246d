/*
 * Wraps the raw RGBA pixels in a GdkPixbuf, which writeIconFile encodes as PNG in memory before
 * writing it out.
 */
#include "icon_file.h"

namespace vantor {

GObjectPtr<GdkPixbuf> iconPixbuf(const IconPixels& icon) {
  // g_bytes_new copies the pixels, so the pixbuf does not depend on the caller's array. The row
  // stride below is 32 * 4 = 128 bytes, with no padding.
  GBytesPtr pixels(g_bytes_new(icon.data(), icon.size()));
  return GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8, kIconSize, kIconSize, kIconSize * 4));
}

Status writeIconFile(const IconPixels& icon, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return fail("cannot create " + file.parent_path().string() + ": " + ec.message());
  auto pixbuf = iconPixbuf(icon);
  GCharsPtr png;
  gsize size = 0;
  GErrorPtr error;
  if (!pixbuf || !gdk_pixbuf_save_to_buffer(pixbuf.get(), png.out(), &size, "png", error.out(), nullptr))
    return fail("cannot encode the icon: " + messageOf(error));
  if (!g_file_set_contents(file.c_str(), png.get(), static_cast<gssize>(size), error.out()))
    return fail("cannot write " + file.string() + ": " + messageOf(error));
  return {};
}

}  // namespace vantor
