#include "store/store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what, int err) {
  throw std::runtime_error(what + ": " + std::strerror(err));
}

// Follows symbolic links (also dangling ones) to the path whose file is to be replaced.
fs::path resolve_links(fs::path p) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) return p;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  fail(p.string(), ELOOP);
}

// Closes the descriptor and removes the temporary file unless the write got all the way through.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!done_) ::unlink(path_.c_str());
  }
  int fd_ = -1;
  bool done_ = false;
  const std::string path_;
};

void write_all(int fd, std::string_view bytes, const std::string& shown) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(shown, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string write_atomic(const std::string& path, std::string_view bytes) {
  if (path.empty()) fail("(no file name)", ENOENT);
  const fs::path target = resolve_links(path);
  const std::string target_s = target.string();

  struct stat old{};
  const bool exists = ::stat(target_s.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) fail(path, EISDIR);

  TempFile tmp(target_s + ".tmp");
  tmp.fd_ = ::open(tmp.path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (tmp.fd_ < 0) {
    const int err = errno;
    tmp.done_ = true;  // nothing of ours to remove
    // The folder is fine but something is in the temporary file's way: say so, not "the target is a directory".
    if (err == EISDIR || err == EEXIST) fail(path + ": cannot create the temporary file " + tmp.path_, err);
    fail(path, err);
  }
  if (exists && ::fchmod(tmp.fd_, old.st_mode & 07777) != 0) fail(path, errno);
  write_all(tmp.fd_, bytes, path);
  if (::fsync(tmp.fd_) != 0) fail(path, errno);
  const int fd = tmp.fd_;
  tmp.fd_ = -1;
  if (::close(fd) != 0) fail(path, errno);
  if (::rename(tmp.path_.c_str(), target_s.c_str()) != 0) fail(path, errno);
  tmp.done_ = true;

  // Make the rename itself durable; a failure here cannot undo the save, so it is not reported.
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return path;
}

std::string native_line_ends(std::string_view text) {
#ifdef _WIN32
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
#else
  return std::string(text);
#endif
}

}  // namespace store
