// libFuzzer target for the text helpers of the platform layer: text-list
// lines, INI integers, display text and the string-list order.
// Build and run with fuzz/run.sh.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ini_store.h"
#include "platform/string_list.h"
#include "platform/text_codec.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Lines read back as they were written.
  const auto lines = tg::SplitTextLines(text);
  Check(tg::SplitTextLines(tg::JoinTextLines(lines)) == lines);

  // Integers: the default comes back for anything not a number, and a
  // number written as decimal text reads back the same.
  const int32_t a = tg::ParseIniInteger(text, 7);
  const int32_t b = tg::ParseIniInteger(text, 8);
  if (a != b) Check(a == 7 && b == 8);
  if (a == b) Check(tg::ParseIniInteger(std::to_string(a), 0) == a);

  // Display text: whatever is shown is UTF-8, and UTF-8 shows as itself.
  const std::string shown = tg::ToBytes(tg::DisplayText(text));
  Check(tg::ToBytes(tg::DisplayText(shown)) == shown);

  // Order: antisymmetric, zero only for equal bytes, sorted mode keeps one copy.
  const size_t half = size / 2;
  const std::string x = text.substr(0, half), y = text.substr(half);
  const int xy = tg::CompareText(x, y), yx = tg::CompareText(y, x);
  Check(Sign(xy) == -Sign(yx));
  Check((xy == 0) == (x == y));
  tg::StringList list;
  list.SetSorted(true);
  list.Add(y);
  list.Add(x);
  list.Add(y);
  Check(list.Count() == (x == y ? 1 : 2));
  Check(list.IndexOf(x) >= 0 && list.IndexOf(y) >= 0);
  if (list.Count() == 2) Check(tg::CompareText(list[0], list[1]) < 0);
  return 0;
}
