#pragma once
// The program's default icon: 32 x 32 RGBA (4,096 bytes), drawn by code so that no image file has
// to ship beside the program. It is the window icon and the tray icon.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vantor {

inline constexpr int kIconSize = 32;
inline constexpr std::size_t kIconBytes = kIconSize * kIconSize * 4;
using IconPixels = std::array<std::uint8_t, kIconBytes>;

// Row-major, straight (not premultiplied) alpha, R G B A per pixel.
IconPixels drawDefaultIcon();

}  // namespace vantor
