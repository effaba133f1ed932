// The queue of the device's messages for the user.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/device_notices.h"

namespace tg::test {
namespace {

using media::PostDeviceNotice;
using media::TakeDeviceNotice;

TEST(DeviceNotices, TakenInOrderAndAPendingTextOnlyOnce) {
  std::string text = "unchanged";
  while (TakeDeviceNotice(text)) {
  }  // what other tests left
  text = "unchanged";
  EXPECT_FALSE(TakeDeviceNotice(text));
  EXPECT_EQ(text, "unchanged");

  PostDeviceNotice("a");
  PostDeviceNotice("b");
  PostDeviceNotice("a");  // still pending: kept once
  ASSERT_TRUE(TakeDeviceNotice(text));
  EXPECT_EQ(text, "a");
  PostDeviceNotice("a");  // taken already: queued again
  ASSERT_TRUE(TakeDeviceNotice(text));
  EXPECT_EQ(text, "b");
  ASSERT_TRUE(TakeDeviceNotice(text));
  EXPECT_EQ(text, "a");
  EXPECT_FALSE(TakeDeviceNotice(text));
}

}  // namespace
}  // namespace tg::test
