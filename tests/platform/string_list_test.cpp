/*
 * Tests a list of strings that is either plain, keeping the order of adding and any duplicates, or
 * sorted, where entries are placed by CompareText and exact duplicates are dropped. CompareText is
 * tested first, because sorting, searching and merging rest on it. Further tests cover splitting
 * and joining text lines, the file form built on them, and adding in batches, which must give the
 * same list as single additions.
 */
#include "platform/string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/temp_app_dir.h"

namespace tg {
namespace {

using Lines = std::vector<std::string>;

// Sorting is switched on before the first Add, so the entries go through sorted insertion and not
// through the sort that SetSorted does on a filled list.
StringList SortedOf(const Lines& entries) {
  StringList list;
  list.SetSorted(true);
  for (const auto& e : entries) list.Add(e);
  return list;
}

// Case is ignored at first, which puts "apple" before "Banana". When nothing else differs the
// bytes decide, so "Song.mid" comes before "song.mid" ("S" is 0x53, "s" is 0x73), and 0 is left
// for identical strings.
TEST(CompareText, CaseIgnoredThenBytes) {
  EXPECT_LT(CompareText("apple", "Banana"), 0);
  EXPECT_GT(CompareText("banana", "Apple"), 0);
  // Equal but for case: two entries, the raw bytes decide.
  EXPECT_LT(CompareText("Song.mid", "song.mid"), 0);
  EXPECT_GT(CompareText("song.mid", "Song.mid"), 0);
  EXPECT_EQ(CompareText("song.mid", "song.mid"), 0);
  // Locale order, not code points: "e" < "é" < "f", "É" before "f".
  EXPECT_LT(CompareText("e", "\xc3\xa9"), 0);
  EXPECT_LT(CompareText("\xc3\xa9", "f"), 0);
  EXPECT_LT(CompareText("\xc3\x89t\xc3\xa9", "fin"), 0);
}

TEST(StringList, SortedOrderOfMixedNames) {
  const Lines input = {"b.mid",
                       "\xe6\xbc\xa2.mid" /* 漢 */,
                       "A.mid",
                       "Z.mid",
                       "\xe3\x82\xa2.mid" /* ア */,
                       "a.mid",
                       "1.mid",
                       "\xe3\x81\x82.mid" /* あ */,
                       "10.mid",
                       "2.mid",
                       "_x.mid"};
  // Digits are compared one by one and not as numbers, so "10" comes before "2". The Japanese
  // names follow the Latin ones: hiragana, katakana, then kanji.
  const Lines expected = {"_x.mid",
                          "1.mid",
                          "10.mid",
                          "2.mid",
                          "A.mid",
                          "a.mid",
                          "b.mid",
                          "Z.mid",
                          "\xe3\x81\x82.mid",
                          "\xe3\x82\xa2.mid",
                          "\xe6\xbc\xa2.mid"};
  EXPECT_EQ(SortedOf(input).Items(), expected);
  // The order does not depend on the order of adding.
  Lines reversed(input.rbegin(), input.rend());
  EXPECT_EQ(SortedOf(reversed).Items(), expected);
  // Filled first and sorted afterwards, which must end in the same order as sorted insertion.
  StringList late;
  for (const auto& e : input) late.Add(e);
  late.SetSorted(true);
  EXPECT_EQ(late.Items(), expected);
}

TEST(StringList, NamesInAShiftJisFolderSortByTheirOwnText) {
  // In a folder named "曲" in Shift-JIS, UTF-8 and Shift-JIS file names
  // sort as the names they show ("あ" < "い" < "う").
  const std::string dir = "/m/\x8b\xc8/";
  const std::string a = dir + "\xe3\x81\x82.mid";  // あ in UTF-8
  // By raw bytes this name would come first, as 0x82 is below 0xe3; read as Shift-JIS it belongs
  // between the other two.
  const std::string i = dir + "\x82\xa2.mid";      // い in Shift-JIS
  const std::string u = dir + "\xe3\x81\x86.mid";  // う in UTF-8
  EXPECT_EQ(SortedOf({u, i, a}).Items(), (Lines{a, i, u}));
  StringList batch;
  batch.SetSorted(true);
  // The batch path must read names in the same way as Add.
  batch.AddStrings({i, u, a});
  EXPECT_EQ(batch.Items(), (Lines{a, i, u}));
}

// Add returns the index at which the entry now stands. "SONG" goes in front of "Song" because "O"
// is below "o", which moves "song" from 1 to 2, and adding "song" again reports that 2.
TEST(StringList, SortedModeDropsOnlyExactDuplicates) {
  StringList list;
  list.SetSorted(true);
  EXPECT_EQ(list.Add("/m/Song.mid"), 0);
  EXPECT_EQ(list.Add("/m/song.mid"), 1);
  EXPECT_EQ(list.Add("/m/SONG.mid"), 0);
  EXPECT_EQ(list.Add("/m/song.mid"), 2);  // already there: its index
  EXPECT_EQ(list.Count(), 3);
  // Non-UTF-8 names: CP932 "あ" shows like UTF-8 "あ", two bad names show
  // alike; all stay apart and in a fixed order.
  list.Clear();
  // Five additions with "\x82\xa0" given twice leave four entries.
  for (const char* s : {"\xe3\x81\x82", "\x82\xa0", "\xff\xfe", "\xff\xfd", "\x82\xa0"})
    list.Add(s);
  EXPECT_EQ(list.Count(), 4);
  for (const char* s : {"\xe3\x81\x82", "\x82\xa0", "\xff\xfe", "\xff\xfd"})
    EXPECT_GE(list.IndexOf(s), 0) << s;
  // Both show the same character, so the bytes break the tie: 0x82 is below 0xe3.
  EXPECT_LT(list.IndexOf("\x82\xa0"), list.IndexOf("\xe3\x81\x82"));
  EXPECT_LT(list.IndexOf("\xff\xfd"), list.IndexOf("\xff\xfe"));
}

TEST(StringList, SwitchingSortedOnSortsAndMerges) {
  StringList list;
  for (const char* s : {"c", "B", "a", "c", "b"}) list.Add(s);
  EXPECT_EQ(list.Count(), 5);
  // The second "c" is dropped, but "B" and "b" differ in their bytes and both stay.
  list.SetSorted(true);
  EXPECT_EQ(list.Items(), (Lines{"a", "B", "b", "c"}));
  // Switching off keeps the present order; from then on Add appends and accepts duplicates.
  list.SetSorted(false);
  list.Add("a");
  EXPECT_EQ(list.Items(), (Lines{"a", "B", "b", "c", "a"}));
}

// On a miss, Find gives the index at which the key would be inserted. "b" gives 2, between "alpha"
// and "bravo", and "echo" gives 5, the count, as it belongs after the last entry. IndexOf turns
// each miss into -1.
TEST(StringList, FindAndIndexOf) {
  const StringList list = SortedOf({"delta", "Alpha", "charlie", "bravo", "alpha"});
  ASSERT_EQ(list.Items(), (Lines{"Alpha", "alpha", "bravo", "charlie", "delta"}));
  struct Case {
    const char* key;
    bool found;
    int index;
  };
  for (const Case c : {Case{"Alpha", true, 0}, Case{"alpha", true, 1}, Case{"ALPHA", false, 0},
                       Case{"charlie", true, 3}, Case{"Charlie", false, 3}, Case{"delta", true, 4},
                       Case{"echo", false, 5}, Case{"", false, 0}, Case{"b", false, 2}}) {
    SCOPED_TRACE(c.key);
    // A value that Find never gives, to prove that the index is set on a miss as well.
    int index = -7;
    EXPECT_EQ(list.Find(c.key, index), c.found);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(list.IndexOf(c.key), c.found ? c.index : -1);
  }
  StringList plain;
  for (const char* s : {"x", "Y", "x"}) plain.Add(s);
  // A plain list gives the first of several equal entries.
  EXPECT_EQ(plain.IndexOf("x"), 0);
  EXPECT_EQ(plain.IndexOf("y"), -1);  // exact bytes
  EXPECT_EQ(plain.IndexOf("Y"), 1);
}

TEST(StringList, EditingEntries) {
  StringList list;
  list.Add("one");
  list.Add("three");
  list.Insert(1, "two");
  // An index equal to the count is allowed and appends; here the list holds three entries.
  list.Insert(3, "four");
  list.Insert(0, "zero");
  EXPECT_EQ(list.Items(), (Lines{"zero", "one", "two", "three", "four"}));
  list.Put(0, "-1");
  list.Delete(4);
  EXPECT_EQ(list.Items(), (Lines{"-1", "one", "two", "three"}));
  EXPECT_EQ(list[2], "two");
  // Four entries remain, so the last valid index for Delete is 3. Insert would still accept 4, but
  // not 5.
  EXPECT_THROW(list.Delete(4), std::out_of_range);
  EXPECT_THROW(list.Insert(5, "x"), std::out_of_range);
  EXPECT_THROW((void)list[-1], std::out_of_range);
  list.Clear();
  EXPECT_TRUE(list.Empty());

  // A sorted list stays sorted whatever is put in.
  StringList sorted = SortedOf({"b", "d", "f"});
  // The index of Put tells which entry is replaced, not where the new one goes: "b" leaves and "z"
  // moves to the end. Insert likewise places "e" by its order, at 1, although 0 was asked for.
  sorted.Put(0, "z");
  sorted.Insert(0, "e");
  EXPECT_EQ(sorted.Items(), (Lines{"d", "e", "f", "z"}));
  EXPECT_EQ(sorted.IndexOf("e"), 1);
}

// CRLF, LF and a lone CR each end a line. A line end closes a line and does not open another, so
// "a\r\n" is one line, while "\r\n" alone is one empty line. The text stops at the first NUL:
// "b\0c" gives "b", and a text that starts with NUL gives no lines.
TEST(TextLines, SplitRules) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\r\n\r\n", {"a", "", "b", ""}},
      {"\r\n", {""}},
      {"\n\r", {"", ""}},  // LF then a lone CR: two empty lines
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
      {std::string("\0a", 2), {}},
      {"\xe3\x81\x82\r\n\x82\xa0\r\n", {"\xe3\x81\x82", "\x82\xa0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(SplitTextLines(c.text), c.lines);
  }
  // Each line gets its CRLF, the last one too, so no lines give an empty text and splitting the
  // result returns the same lines.
  EXPECT_EQ(JoinTextLines({}), "");
  EXPECT_EQ(JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(StringList, FilesRoundTrip) {
  test::TempAppDir dir;
  // Includes an empty entry and bytes that are not UTF-8, both of which must survive the file.
  const Lines entries = {"/m/b.mid", "", "/m/\xff\x82\xa0.mp3", "-1"};
  StringList list;
  for (const auto& e : entries) list.Add(e);
  std::string error;
  ASSERT_TRUE(list.SaveToFile(dir.file("list.dat"), &error)) << error;
  EXPECT_EQ(dir.read("list.dat"), "/m/b.mid\r\n\r\n/m/\xff\x82\xa0.mp3\r\n-1\r\n");

  StringList back;
  // Loading replaces the content, so "old" must be gone.
  back.Add("old");
  ASSERT_TRUE(back.LoadFromFile(dir.file("list.dat")));
  EXPECT_EQ(back.Items(), entries);

  StringList sorted;
  sorted.SetSorted(true);
  // Four lines with three kinds of line end. Loading into a sorted list sorts them and drops the
  // second "b".
  dir.write("s.dat", "b\nA\r\nb\ra");
  ASSERT_TRUE(sorted.LoadFromFile(dir.file("s.dat")));
  EXPECT_EQ(sorted.Items(), (Lines{"A", "a", "b"}));
  EXPECT_EQ(sorted.Add("B"), 2);  // "B" before "b": bytes break the tie

  // A failed load returns false and leaves the list empty; the entries loaded before are not kept.
  EXPECT_FALSE(back.LoadFromFile(dir.file("missing.dat")));
  EXPECT_TRUE(back.Empty());
  EXPECT_FALSE(back.LoadFromFile(dir.path()));  // a folder
  StringList empty;
  ASSERT_TRUE(empty.SaveToFile(dir.file("empty.dat")));
  EXPECT_EQ(dir.read("empty.dat"), "");
}

// Adding a batch gives exactly what adding its entries one by one gives:
// same order, same duplicate rule, into an empty or a filled list.
TEST(StringList, AddStringsMatchesAddingOneByOne) {
  std::mt19937 rng(11);
  const Lines names = {"b.mid",
                       "B.MID",
                       "\xe6\xbc\xa2.mid",
                       "A.mid",
                       "a.mid",
                       "_x.mid",
                       "10.mid",
                       "2.mid",
                       "\x82\xa0.mid" /* CP932 */,
                       "\xe3\x81\x82.mid",
                       "\xff\xfe.wav",
                       "\xff\xfd.wav",
                       "\xc3\xa9.mp3",
                       "e.mp3",
                       "f.mp3",
                       "x.mid.txt",
                       ""};
  // 17 names, each plain or with one of nine digits, make at most 170 different strings, so 300
  // draws are certain to contain duplicates.
  Lines batch;
  for (int i = 0; i < 300; ++i)
    batch.push_back("/m/" + names[rng() % names.size()] +
                    (rng() % 3 ? "" : std::to_string(rng() % 9)));
  for (const bool sorted : {true, false}) {
    // Into a filled list the batch has to be merged with older entries; "/m/2.mid" and "/m/A.mid"
    // can also turn up in the batch itself.
    for (const Lines& before : {Lines{}, Lines{"/m/2.mid", "/m/c.mid", "/m/A.mid"}}) {
      StringList one, all;
      one.SetSorted(sorted);
      all.SetSorted(sorted);
      for (const auto& s : before) {
        one.Add(s);
        all.Add(s);
      }
      for (const auto& s : batch) one.Add(s);
      all.AddStrings(batch);
      ASSERT_EQ(all.Items(), one.Items()) << "sorted " << sorted << ", " << before.size();
      // The checks below concern sorted search and insertion; a plain list is done once the
      // entries agree.
      if (!sorted) continue;
      // Searching and adding go on as before.
      for (const auto& s : batch) ASSERT_EQ(all.IndexOf(s), one.IndexOf(s)) << s;
      EXPECT_EQ(all.IndexOf("/m/none.mid"), -1);
      EXPECT_EQ(all.Add("/m/B.mid"), one.Add("/m/B.mid"));
      // Deleting and adding again in both lists shows that the batch left the list in a state that
      // later edits can work on.
      all.Delete(0);
      one.Delete(0);
      EXPECT_EQ(all.Add("/m/0.mid"), one.Add("/m/0.mid"));
      EXPECT_EQ(all.Items(), one.Items());
    }
  }
}

TEST(StringList, ManyEntriesStayOrdered) {
  std::mt19937 rng(7);
  StringList list;
  list.SetSorted(true);
  Lines all;
  for (int i = 0; i < 2000; ++i) {
    // 1500 numbers in two spellings, "a" and "A", so that many entries differ in nothing but case
    // and others repeat exactly.
    std::string s = "/music/" + std::to_string(rng() % 1500) + (rng() % 2 ? "a" : "A");
    all.push_back(s);
    list.Add(s);
  }
  // Sorting by bytes serves just to bring equal strings together for unique. This order differs
  // from the list's, so only the counts are compared.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  ASSERT_EQ(list.Count(), static_cast<int>(all.size()));
  // Strictly less for each pair of neighbours proves two things at once: the order is right, and
  // no duplicate is left.
  for (int i = 1; i < list.Count(); ++i)
    ASSERT_LT(CompareText(list[i - 1], list[i]), 0) << list[i - 1] << " / " << list[i];
}

}  // namespace
}  // namespace tg
