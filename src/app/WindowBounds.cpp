#include "app/WindowBounds.h"

#include <algorithm>
#include <limits>

namespace quenlor::app {

namespace {

using I64 = std::int64_t;

int ToInt(I64 v) {
  return static_cast<int>(
      std::clamp<I64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct Span {
  I64 start;
  I64 length;
  bool shrunk;
};

// One axis: the length is raised to the minimum, lowered to the area's
// length (but not below the minimum), then the start is moved so that the
// span ends inside the area and starts inside it.
Span FitSpan(I64 start, I64 length, I64 minimum, I64 areaStart, I64 areaLength) {
  length = std::max(length, minimum);
  bool shrunk = false;
  const I64 room = std::max(areaLength, minimum);
  if (length > room) {
    length = room;
    shrunk = true;
  }
  const I64 areaEnd = areaStart + areaLength;
  if (start + length > areaEnd) start = areaEnd - length;
  if (start < areaStart) start = areaStart;
  return {start, length, shrunk};
}

}  // namespace

QSize MinimumOuterSize(const QMargins& frame) {
  const I64 frameW = I64{std::max(frame.left(), 0)} + std::max(frame.right(), 0);
  const I64 frameH = I64{std::max(frame.top(), 0)} + std::max(frame.bottom(), 0);
  return {ToInt(std::max<I64>(kMinimumOuterWidth, frameW + 1)),
          ToInt(std::max<I64>(kMinimumOuterHeight, frameH + 1))};
}

FittedBounds FitWindowBounds(const StoredBounds& stored, const QRect& area, const QMargins& frame) {
  const QSize minimum = MinimumOuterSize(frame);
  const Span x = FitSpan(stored.left, stored.width, minimum.width(), area.x(), area.width());
  const Span y = FitSpan(stored.top, stored.height, minimum.height(), area.y(), area.height());
  FittedBounds fitted;
  fitted.outer = QRect(ToInt(x.start), ToInt(y.start), ToInt(x.length), ToInt(y.length));
  fitted.client = fitted.outer.marginsRemoved(frame);
  fitted.widthShrunk = x.shrunk;
  fitted.heightShrunk = y.shrunk;
  return fitted;
}

}  // namespace quenlor::app
