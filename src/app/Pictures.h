// The program's pictures, drawn at start-up: the toolbar images (16 x 16,
// each with a grey outline for the disabled state), the button glyphs
// (18 x 18), the four header arrows (16 x 16) and the player (60 x 60).
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace quenlor::app {

enum class Picture {
  OpenFolder,  // yellow open folder
  ExportTxt,   // green arrow down over TXT
  ExportHtm,   // red arrow down over HTM
  Tools,
  Info,  // yellow i on a blue disc
  Ambulance,
  OpenDoor,
};

QImage DrawPicture(Picture picture);

// The part of a picture that carries its meaning, alone: the letters of the
// export pictures and the tools. The pictures set it on a light ground of
// their own, so it reads on light and dark toolbars alike. Other pictures
// are returned whole.
QImage PictureInk(Picture picture);

// The grey outline of an image: every opaque pixel at the edge of its shape
// becomes grey, everything else transparent.
QImage OutlineOf(const QImage& image);

// The picture for a tool button; `withDisabled` adds its outline as the
// disabled image.
QIcon ToolIcon(Picture picture, bool withDisabled);

enum class Glyph { Tick, Default, Abort };
QImage DrawGlyph(Glyph glyph);

// The header images: 0 green arrow up, 1 the same in grey, 2 red arrow down,
// 3 the same in grey.
inline constexpr int kHeaderImageCount = 4;
QImage DrawHeaderArrow(int index);
const QPixmap& HeaderArrow(int index);

// The player, 60 x 60 in the Info dialog; `size` draws it larger or smaller
// for the desktop's icons.
QImage DrawPlayer(int size = 60);

}  // namespace quenlor::app
