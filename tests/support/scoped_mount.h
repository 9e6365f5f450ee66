// A small file system mounted over a folder for one test: a real full disk or
// a real read-only folder (root ignores permission bits, so only a mount makes
// a folder refuse root's writes).
//
// The first mount moves this test process into a mount namespace of its own
// with private propagation, so nothing mounted here is seen outside it, and
// whatever a failing test leaves mounted goes when the process ends.
#pragma once

#include <string>

#if defined(_WIN32)

namespace mirvane::test {

// Windows mounts no small file system over a folder, and a folder whose
// attributes say read-only still takes new files: nothing is mounted there.
class ScopedTmpfs {
 public:
  ScopedTmpfs(std::string, int) {}
  bool mounted() const { return false; }
  const std::string& why() const { return why_; }
  bool RemountReadOnly() { return false; }
  std::string Fill(const std::string& = "filler") { return {}; }

 private:
  std::string why_ = "Windows has no small file system to mount over a folder "
                     "(a full disk and a read-only folder are tested on POSIX hosts)";
};

}  // namespace mirvane::test

#else

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mirvane::test {

class ScopedTmpfs {
 public:
  // Mounts a tmpfs of `size_kib` KiB over `folder` (which must exist). Check
  // mounted(); when it is false, why() says what the host did not permit.
  ScopedTmpfs(std::string folder, int size_kib) : folder_(std::move(folder)) {
    if (!EnterPrivateNamespace()) return;
    const std::string options = "size=" + std::to_string(size_kib) + "k";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~ScopedTmpfs() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Makes the mounted file system read-only; false when the host refuses.
  bool RemountReadOnly() {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  // Fills the file system up with one file `name` inside it; its path.
  std::string Fill(const std::string& name = "filler") {
    const std::string path = folder_ + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return path;
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    return path;
  }

 private:
  bool EnterPrivateNamespace() {
    static bool entered = false;
    static std::string failure;
    if (!entered && failure.empty()) {
      if (::unshare(CLONE_NEWNS) != 0) {
        failure = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
      } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        failure = std::string("private mount propagation: ") + std::strerror(errno);
      } else {
        entered = true;
      }
    }
    why_ = failure;
    return entered;
  }

  std::string folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace mirvane::test

#endif
