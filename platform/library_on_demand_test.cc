// Libraries opened at first use: a present library's functions are found
// and work, a missing name or library gives null and says why.
#include "platform/library_on_demand.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(LibraryOnDemand, FindsTheFunctionsOfALibraryThatIsThere) {
  LibraryOnDemand math("libm.so.6");
  ASSERT_TRUE(math.Loaded()) << math.Error();
  auto cosine = math.Find<double(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math.Find<void()>("no_such_function_in_libm"), nullptr);
}

TEST(LibraryOnDemand, AMissingLibraryFindsNothingAndSaysWhy) {
  LibraryOnDemand missing("libvantrex-no-such-library.so.7");
  EXPECT_FALSE(missing.Loaded());
  EXPECT_NE(missing.Error().find("libvantrex-no-such-library.so.7"), std::string::npos)
      << missing.Error();
  EXPECT_EQ(missing.Find<double(double)>("cos"), nullptr);
}

}  // namespace
}  // namespace vx
