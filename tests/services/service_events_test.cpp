// The record of the platform stand-ins' calls, and the driver's "services" command over it.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/driver/driver.h"
#include "platform/services/service_events.h"
#include "platform/services/services_driver_commands.h"

namespace kestrel::testing {
namespace {

// Sequence numbers run on through the whole process, so the test counts from the number it finds
// at the start and not from zero.
TEST(ServiceEvents, RecordedInOrderAndReadFromASeqThroughTheDriver) {
  RegisterServicesDriverCommands();
  World w;
  Driver d(w);
  const int64_t first = ServiceEvents::Next();
  ServiceEvents::Record("toast", {{"text", "hello"}});
  // The caller's 99 must not replace the number given by the recorder, or reading from a position
  // would break.
  ServiceEvents::Record("open_url", {{"url", "https://example.org/"}, {"seq", 99}});
  ServiceEvents::Record("webview", {{"action", "hide"}});

  Json all = d.Handle({{"cmd", "services"}, {"since", first}});
  ASSERT_EQ(all["ok"], true) << all.dump();
  ASSERT_EQ(all["events"].size(), 3u);
  // This is the number to ask for next: three events from first end at first + 2.
  EXPECT_EQ(all["next"], first + 3);
  const Json& e0 = all["events"][0];
  EXPECT_EQ(e0["seq"], first);
  EXPECT_EQ(e0["kind"], "toast");
  EXPECT_EQ(e0["text"], "hello");
  EXPECT_TRUE(e0["time"].is_number());
  EXPECT_EQ(all["events"][1]["seq"], first + 1) << "the recorder's own seq wins";
  // Two events may share a time, so only a step backwards fails.
  EXPECT_LE(e0["time"].get<double>(), all["events"][2]["time"].get<double>());

  // The start number is included, so first + 2 returns the third event alone.
  Json tail = d.Handle({{"cmd", "services"}, {"since", first + 2}});
  ASSERT_EQ(tail["events"].size(), 1u);
  EXPECT_EQ(tail["events"][0]["action"], "hide");

  // A negative number and a text both come back as an ordinary answer, with ok false and an error
  // that starts with the command's name.
  for (const Json& bad : {Json{{"cmd", "services"}, {"since", -1}}, Json{{"cmd", "services"}, {"since", "x"}}}) {
    Json a = d.Handle(bad);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["error"].get<std::string>().rfind("services: ", 0), 0u) << a.dump();
  }
}

}  // namespace
}  // namespace kestrel::testing
