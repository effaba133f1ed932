#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

TEST(DisplayText, Rules) {
  struct Case {
    std::string bytes;
    QString shown;
  };
  const Case cases[] = {
      {"", ""},
      {"abc.mid", "abc.mid"},
      {"\xe5\x86\x8d\xe7\x94\x9f", QString::fromUtf8("再生")},
      {"\xe3\x80\x80", QString(QChar(0x3000))},
      // CP932: "再生" and the half-width katakana "ｱ".
      {"\x8d\xc4\x90\xb6", QString::fromUtf8("再生")},
      {"\xb1", QString::fromUtf8("ｱ")},
      // CP932 "ソ" ends in 0x5C, which is no separator inside the character.
      {"\x83\x5c.mid", QString::fromUtf8("ソ.mid")},
      // Neither UTF-8 nor CP932: bad bytes replaced.
      {"a\xff"
       "b",
       QString::fromUtf8("a\xef\xbf\xbd"
                         "b")},
      {"\x82", QString(QChar(0xFFFD))},
      // Overlong UTF-8 is no UTF-8; here it is CP932 half-width katakana.
      {"\xc0\xaf", QString::fromUtf8("ﾀｯ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(DisplayText(c.bytes), c.shown) << DisplayText(c.bytes).toStdString();
  }
}

TEST(DisplayText, NeitherUtf8NorCp932IsReplaced) {
  // A UTF-8 surrogate and a lone trail byte are no text in either encoding.
  for (const std::string bytes : {"\xed\xa0\x80", "\xed\xa0\x80\xe3\x81\x82"}) {
    const QString shown = DisplayText(bytes);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0], QChar(0xFFFD)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QChar(0xD800)));
  }
  EXPECT_TRUE(DisplayText("\xed\xa0\x80\xe3\x81\x82").endsWith(QString::fromUtf8("あ")));
}

TEST(DisplayText, ToBytesIsUtf8) {
  EXPECT_EQ(ToBytes(QString::fromUtf8("再生しています")),
            "\xe5\x86\x8d\xe7\x94\x9f\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x84\xe3\x81\xbe\xe3\x81\x99");
  EXPECT_EQ(ToBytes(QString()), "");
  const std::string utf8 = "/m/\xe3\x81\x82 x.mid";
  EXPECT_EQ(ToBytes(DisplayText(utf8)), utf8);
}

TEST(DisplayPath, EachPartIsShownOnItsOwn) {
  // "曲" in Shift-JIS as a folder, "あ" in UTF-8 as a file in it.
  const std::string sjis = "\x8b\xc8";
  struct Case {
    std::string path;
    const char* shown;
  };
  const Case cases[] = {
      {"/m/" + sjis + "/\xe3\x81\x82.mid", "/m/曲/あ.mid"},
      {"/m/" + sjis + "/a.mid", "/m/曲/a.mid"},
      {"/\xe3\x81\x82/" + sjis, "/あ/曲"},
      {"/m/x/", "/m/x/"},
      {"", ""},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayPath(c.path), QString::fromUtf8(c.shown)) << c.shown;
    EXPECT_EQ(PathForText(c.path), c.shown);
  }
  // A message joins the shown path with the program's words.
  EXPECT_EQ(DisplayText(PathForText("/m/" + sjis + "/a.mid") + "が開けません。"),
            QString::fromUtf8("/m/曲/a.midが開けません。"));
}

}  // namespace
}  // namespace tg
