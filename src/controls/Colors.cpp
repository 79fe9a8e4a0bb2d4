#include "controls/Colors.h"

#include <QColor>
#include <QPalette>

namespace quenlor {

QColor ToQColor(TColor c, const QPalette& palette) {
  if ((c & kSystemColorFlag) == 0) return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));

  // The low byte is the index of the desktop's colour table; map each entry
  // to the palette role that plays the same part.
  QPalette::ColorRole role = QPalette::Window;
  switch (c & 0xFF) {
    case 0:
      role = QPalette::Button;
      break;  // scroll bar
    case 1:
      role = QPalette::Window;
      break;  // desktop
    case 2:
      role = QPalette::Highlight;
      break;  // active caption
    case 3:
      role = QPalette::Mid;
      break;  // inactive caption
    case 4:
      role = QPalette::Window;
      break;  // menu
    case 5:
      role = QPalette::Base;
      break;  // window
    case 6:
      role = QPalette::Shadow;
      break;  // window frame
    case 7:
      role = QPalette::WindowText;
      break;  // menu text
    case 8:
      role = QPalette::Text;
      break;  // window text
    case 9:
      role = QPalette::HighlightedText;
      break;  // caption text
    case 10:
      role = QPalette::Window;
      break;  // active border
    case 11:
      role = QPalette::Window;
      break;  // inactive border
    case 12:
      role = QPalette::Mid;
      break;  // application workspace
    case 13:
      role = QPalette::Highlight;
      break;
    case 14:
      role = QPalette::HighlightedText;
      break;
    case 15:
      role = QPalette::Button;
      break;  // button face
    case 16:
      role = QPalette::Dark;
      break;  // button shadow
    case 17:  // grey text
      return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
      role = QPalette::ButtonText;
      break;
    case 19:
      role = QPalette::Midlight;
      break;  // inactive caption text
    case 20:
      role = QPalette::Light;
      break;  // button highlight
    case 21:
      role = QPalette::Shadow;
      break;  // 3D dark shadow
    case 22:
      role = QPalette::Midlight;
      break;  // 3D light
    case 23:
      role = QPalette::ToolTipText;
      break;
    case 24:
      role = QPalette::ToolTipBase;
      break;
    case 26:
      role = QPalette::Link;
      break;  // hot-tracked item
    case 27:
      role = QPalette::Highlight;
      break;  // caption gradients
    case 28:
      role = QPalette::Mid;
      break;
    case 29:
      role = QPalette::Highlight;
      break;  // menu highlight
    case 30:
      role = QPalette::Window;
      break;  // menu bar
    default:
      break;
  }
  return palette.color(role);
}

TColor FromQColor(const QColor& color) {
  return RGBColor(color.red(), color.green(), color.blue());
}

}  // namespace quenlor
