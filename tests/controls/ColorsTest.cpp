#include <gtest/gtest.h>

#include <QColor>
#include <QPalette>

#include "controls/Colors.h"

namespace quenlor {
namespace {

TEST(ColorsTest, ToQColorReadsChannelsAndSystemColours) {
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(1, 2, 3));
  palette.setColor(QPalette::Text, QColor(4, 5, 6));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(7, 8, 9));
  EXPECT_EQ(ToQColor(0x00332211u, palette), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(ToQColor(clPurple, palette), QColor(128, 0, 128));
  EXPECT_EQ(ToQColor(clBtnFace, palette), QColor(1, 2, 3));
  EXPECT_EQ(ToQColor(clWindowText, palette), QColor(4, 5, 6));
  // Grey text is the disabled text colour, not the active one.
  EXPECT_EQ(ToQColor(kSystemColorFlag | 17u, palette), QColor(7, 8, 9));
  EXPECT_EQ(RGBColor(0x11, 0x22, 0x33), 0x00332211u);
}

TEST(ColorsTest, FromQColorIsTheReverseForPlainColours) {
  QPalette palette;
  for (const TColor c : {clRed, clLime, clBlue, clPurple, TColor(0x00332211u), clWhite, clBlack}) {
    EXPECT_EQ(FromQColor(ToQColor(c, palette)), c) << std::hex << c;
  }
  // The alpha channel is not part of a stored colour.
  EXPECT_EQ(FromQColor(QColor(0x11, 0x22, 0x33, 0x44)), 0x00332211u);
}

}  // namespace
}  // namespace quenlor
