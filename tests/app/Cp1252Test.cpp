/*
 * Checks the conversion between Windows-1252 bytes and QString both ways: chosen bytes, all 256
 * there and back, and characters without a byte.
 */
#include <gtest/gtest.h>

#include "app/Cp1252.h"

namespace quenlor::app {
namespace {

TEST(Cp1252Test, DecodesTheBytesAsWindowsShowsThem) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  } cases[] = {
      {0x41, u'A'},   {0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x20AC},  // euro sign
      {0x81, 0x0081},                                                  // undefined: the C1 control
      {0x8A, 0x0160}, {0x92, 0x2019}, {0x96, 0x2013}, {0x9F, 0x0178},
      {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const Case& c : cases) {
    const char byte = static_cast<char>(c.byte);
    // The explicit length keeps byte 0x00 as one character; as a C string it would be empty.
    const QString text = FromCp1252(std::string_view(&byte, 1));
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text.at(0).unicode(), c.unicode) << "byte " << int(c.byte);
  }
  EXPECT_EQ(FromCp1252("Caf\xE9 M\xFCnchen"), QStringLiteral("Café München"));
}

TEST(Cp1252Test, EveryByteComesBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Holds only if no two bytes decode alike, undefined ones such as 0x81 included.
  EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

TEST(Cp1252Test, CharactersWithoutAByteBecomeAQuestionMark) {
  EXPECT_EQ(ToCp1252(QStringLiteral("<TD \u20AC>")), "<TD \x80>");
  EXPECT_EQ(ToCp1252(QStringLiteral("a\u0100b")), "a?b");               // Latin A with macron
  // The four UTF-8 bytes become two UTF-16 units in the QString, yet only one question mark may
  // come out.
  EXPECT_EQ(ToCp1252(QString::fromUtf8("x\xF0\x9F\x8E\xB5y")), "x?y");  // one character outside the BMP
}

}  // namespace
}  // namespace quenlor::app
