#include "store/store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using testsupport::read_file;

class AtomicWrite : public ::testing::Test {
 protected:
  bool only_files_are(std::initializer_list<std::string> names) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
      ++n;
      if (std::find(names.begin(), names.end(), e.path().filename().string()) == names.end()) return false;
    }
    return n == names.size();
  }
  testsupport::ScratchDir scratch_;
  const fs::path dir_ = scratch_.path();
};

TEST_F(AtomicWrite, WritesExactBytesAndLeavesNoTemporaryFile) {
  const std::string bytes("line one\nline two \xE2\x80\x94 end\0x", 28);
  const std::string path = (dir_ / "plan.txt").string();
  EXPECT_EQ(store::write_atomic(path, bytes), path);
  EXPECT_EQ(read_file(path), bytes);
  EXPECT_TRUE(only_files_are({"plan.txt"}));
}

TEST_F(AtomicWrite, ReplacesAnExistingFileAndKeepsItsPermissionBits) {
  const fs::path path = dir_ / "plan.txt";
  std::ofstream(path) << "old content that is longer than the new one";
  ::chmod(path.c_str(), 0640);
  store::write_atomic(path.string(), "new");
  EXPECT_EQ(read_file(path), "new");
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(AtomicWrite, ASymbolicLinkHasTheFileItPointsToReplaced) {
  fs::create_directories(dir_ / "real");
  std::ofstream(dir_ / "real" / "plan.txt") << "old";
  fs::create_symlink("real/plan.txt", dir_ / "link.txt");
  store::write_atomic((dir_ / "link.txt").string(), "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(read_file(dir_ / "real" / "plan.txt"), "new");
  EXPECT_FALSE(fs::exists(dir_ / "real" / "plan.txt.tmp"));
}

// Each row is a target that cannot be written; as root, permission bits stop nothing.
TEST_F(AtomicWrite, FailuresThrowAReadableReasonAndLeaveNothingBehind) {
  std::ofstream(dir_ / "regular") << "x";
  fs::create_directories(dir_ / "adir");
  const struct {
    std::string target;
    std::string reason;
  } cases[] = {
      {(dir_ / "missing" / "plan.txt").string(), "No such file or directory"},
      {(dir_ / "adir").string(), "Is a directory"},
      {(dir_ / "regular" / "plan.txt").string(), "Not a directory"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    try {
      store::write_atomic(c.target, "data");
      ADD_FAILURE() << "no error for " << c.target;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find(".tmp"), std::string::npos) << "mentions the temporary file: " << e.what();
    }
  }
  EXPECT_TRUE(only_files_are({"regular", "adir"}));
  EXPECT_TRUE(fs::is_empty(dir_ / "adir"));
}

TEST_F(AtomicWrite, AnExistingFileIsIntactWhenTheTemporaryFileCannotBeMade) {
  const fs::path path = dir_ / "plan.txt";
  std::ofstream(path) << "precious";
  fs::create_directories(dir_ / "plan.txt.tmp");  // blocks the temporary file
  try {
    store::write_atomic(path.string(), "new");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("temporary file"), std::string::npos) << e.what();
  }
  EXPECT_EQ(read_file(path), "precious");
  EXPECT_TRUE(fs::is_directory(dir_ / "plan.txt.tmp"));
}

TEST(NativeLineEnds, LineFeedsFollowThePlatform) {
#ifdef _WIN32
  EXPECT_EQ(store::native_line_ends("a\nb\n"), "a\r\nb\r\n");
#else
  EXPECT_EQ(store::native_line_ends("a\nb\n"), "a\nb\n");
#endif
}

}  // namespace
