// Where the main window goes after the stored bounds are read: onto the
// free area of its screen, moved first and shrunk only where it is larger
// than that area, never below the outer minimum size.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

namespace quenlor::app {

// The smallest outer size of the main window, its frame included.
inline constexpr int kMinimumOuterWidth = 380;
inline constexpr int kMinimumOuterHeight = 200;

// Outer bounds as read from the settings file; 64 bits, so that sums and
// differences of any two stored integers cannot overflow.
struct StoredBounds {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct FittedBounds {
  QRect outer;               // the frame included
  QRect client;              // `outer` less the frame, in screen coordinates
  bool widthShrunk = false;  // the area was narrower than the wanted width
  bool heightShrunk = false;
};

// The outer size the window may not go below: 380 x 200, and never less
// than the frame itself plus one pixel of client.
QSize MinimumOuterSize(const QMargins& frame);

// `stored` fitted onto `area` (the screen's available geometry) for a
// window whose frame is `frame` (left, top, right and bottom widths).
FittedBounds FitWindowBounds(const StoredBounds& stored, const QRect& area, const QMargins& frame);

// Where a window of outer size `outer` stands centred on `area`.
constexpr QPoint CentredOn(const QRect& area, QSize outer) {
  return {area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2};
}

}  // namespace quenlor::app
