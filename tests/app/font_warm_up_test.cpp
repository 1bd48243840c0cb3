#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "terminal/fonts.h"

namespace {

// Registered before the warm-up starts, so it runs after anything the warm-up registers and just
// before the libraries' own destructors.
void RequireWarmUpOver() {
  if (!FontsReady()) _exit(3);
}

}  // namespace

// A session that ends while the fonts still load must not leave their thread running into the
// libraries' destructors: a library load from it there runs GLib's constructors a second time,
// and GLib aborts ("cannot register existing fundamental type").
TEST(FontWarmUp, IsOverBeforeTheLibrariesAreFinalized) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with no warm-up yet
  EXPECT_EXIT(
      {
        atexit(RequireWarmUpOver);
        WarmUpFonts();
        exit(0);
      },
      testing::ExitedWithCode(0), "");
}
