/*
 * Draws the icon by testing sample points against two distance functions, one for the tile and one
 * for the strokes of the letter. Sample counts become coverage: the tile count gives the alpha,
 * and the glyph's share of it blends white over a vertical gradient.
 */
#include "default_icon.h"

#include <algorithm>
#include <cmath>

namespace vantor {
namespace {

struct Rgb {
  double r, g, b;
};

// Distance from p to the segment a-b.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  // The clamp keeps the nearest point on the segment instead of the endless line. The ends must
  // differ, or this divides by zero.
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  const double qx = ax + t * dx - px, qy = ay + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

// Signed distance to a rounded square centred in the icon (negative inside).
double roundedSquareDistance(double x, double y, double half, double radius) {
  const double c = kIconSize / 2.0;
  // With half 15.5 and radius 7, the point (31, 16) gives qx 6.5 and qy -8.5, so the result is 6.5
  // - 7 = -0.5, just inside.
  const double qx = std::abs(x - c) - (half - radius), qy = std::abs(y - c) - (half - radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

}  // namespace

IconPixels drawDefaultIcon() {
  // A violet tile with a white "V", sampled 4 x 4 per pixel so the edges stay smooth at 32 px.
  constexpr int kSamples = 4;
  constexpr Rgb kTop{0.42, 0.27, 0.98}, kBottom{0.24, 0.11, 0.62}, kGlyph{1.0, 1.0, 1.0};
  IconPixels pixels{};
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      double tileCover = 0, glyphCover = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
          if (roundedSquareDistance(px, py, 15.5, 7.0) > 0) continue;
          tileCover += 1;
          const double stroke = std::min(segmentDistance(px, py, 9.0, 9.5, 16.0, 23.5),
                                         segmentDistance(px, py, 23.0, 9.5, 16.0, 23.5));
          // 2.4 is half the stroke width, measured from the centre line.
          if (stroke <= 2.4) glyphCover += 1;
        }
      }
      constexpr double kAll = kSamples * kSamples;
      const double alpha = tileCover / kAll;
      std::uint8_t* out = &pixels[(y * kIconSize + x) * 4];
      // Leaves the zeroed pixel transparent and avoids dividing by a zero tileCover below.
      if (alpha == 0) continue;
      // Divided by tileCover, not by all samples, because alpha is straight: 8 tile and 4 glyph
      // samples give an even colour mix at alpha 128.
      const double t = (y + 0.5) / kIconSize, glyph = glyphCover / tileCover;
      const Rgb tile{kTop.r + (kBottom.r - kTop.r) * t, kTop.g + (kBottom.g - kTop.g) * t,
                     kTop.b + (kBottom.b - kTop.b) * t};
      auto channel = [&](double tileValue, double glyphValue) {
        return static_cast<std::uint8_t>(std::lround(255 * (tileValue + (glyphValue - tileValue) * glyph)));
      };
      out[0] = channel(tile.r, kGlyph.r);
      out[1] = channel(tile.g, kGlyph.g);
      out[2] = channel(tile.b, kGlyph.b);
      out[3] = static_cast<std::uint8_t>(std::lround(255 * alpha));
    }
  }
  return pixels;
}

}  // namespace vantor
