#include <gtest/gtest.h>

#include "cli/batch.h"

namespace {

TEST(Slug, Basic) { EXPECT_EQ(cli::slug("Bäckerei Müller"), "backerei-muller"); }

}  // namespace
