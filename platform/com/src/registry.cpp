// Reading, writing and finding class entry files.
#include "cinelark/com/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "last_error.h"
#include "registry_entry.h"
#include "registry_trust.h"

namespace cinelark::com {
namespace {

namespace fs = std::filesystem;
using detail::Fail;

// Stores each registered class as a small text file and finds it again by class name.
// FindClassEntry goes through the search folders in order and hands the first file present to
// ReadClassEntryFile, which resolves and checks the path, reads the real file and has the text
// parsed. WriteClassEntry and RemoveClassEntry work on the user's own folder alone. Failures with
// a specific reason go through Fail, which keeps the text for LastErrorText().
std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and pass for
// control characters.
bool HasControlChar(std::string_view s) {
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

// Reads at most `limit` + 1 bytes of a regular file. O_NONBLOCK keeps a FIFO planted in
// the folder from blocking the open; such a file is then refused as not regular.
Result ReadSmallFile(const fs::path& file, std::size_t limit, std::string* text) {
  // The caller passes a path with its links already resolved, so O_NOFOLLOW makes the open fail if
  // the last part is a symlink after all.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) {
    return Fail(Result::kMalformedEntry,
                "cannot read registry entry " + Quoted(file) + ": " + std::strerror(errno));
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the answer is about the very file that is read
  // below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(Result::kMalformedEntry, "registry entry " + Quoted(file) + " is not a file");
  }
  text->clear();
  char buffer[4096];
  // Going on until the text exceeds the limit lets ParseEntry tell a file that just fits from one
  // too large: at 65536 bytes the loop still reads once more.
  while (text->size() <= limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return Result::kOk;
}

Result CheckWritable(const ClassEntry& e) {
  // ValidateProgId has already recorded the reason, so Fail is not called again.
  if (Failed(ValidateProgId(e.prog_id))) return Result::kInvalidName;
  if (e.clsid.IsNull()) return Fail(Result::kInvalidArgument, "class entry without a class ID");
  if (e.library.empty() || e.library.front() != '/') {
    return Fail(Result::kInvalidArgument,
                "library path \"" + e.library + "\" is not an absolute path");
  }
  // Values are written without escaping, so a newline in one would start a new line that the
  // parser reads as another key.
  for (const std::string* s : {&e.library, &e.type_library, &e.type_library_help}) {
    if (HasControlChar(*s)) {
      return Fail(Result::kInvalidArgument, "class entry value with a control character");
    }
  }
  return Result::kOk;
}

Result WriteWhole(int fd, const std::string& text) {
  std::size_t done = 0;
  // write() may take only part of the data, so each round continues at the first byte not yet
  // written.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Result::kWriteFailed;
    done += static_cast<std::size_t>(n);
  }
  return Result::kOk;
}

}  // namespace

Result ReadClassEntryFile(const fs::path& file, ClassEntry* entry) {
  if (!entry) return Result::kNullPointer;
  fs::path real;
  Result r = detail::ResolveTrustedFile(file, "registry entry", Result::kMalformedEntry, &real);
  if (Failed(r)) return r;
  std::string text;
  r = ReadSmallFile(real, detail::kMaxEntryFileSize, &text);
  if (Failed(r)) return r;
  // Parses what came from the real path but names the path the caller gave in error texts.
  return detail::ParseEntry(text, Quoted(file), entry);
}

Result FindClassEntry(std::string_view prog_id, ClassEntry* entry) {
  if (!entry) return Result::kNullPointer;
  if (Failed(ValidateProgId(prog_id))) return Result::kInvalidName;
  const std::string name = detail::EntryFileName(prog_id);
  for (const fs::path& dir : RegistrySearchDirs()) {
    const fs::path file = dir / name;
    struct stat st {};
    // lstat sees the link itself, so a dangling symlink counts as present and is reported as an
    // error instead of being skipped.
    if (::lstat(file.c_str(), &st) != 0) continue;  // not here; try the next folder
    ClassEntry found;
    const Result r = ReadClassEntryFile(file, &found);
    // A bad entry ends the search; a good one in a later folder is not used in its place.
    if (Failed(r)) return r;
    if (found.prog_id.empty()) found.prog_id = prog_id;
    // A relative library path counts from the folder the entry was found in, so this needs dir and
    // not the current folder.
    found.library = ResolveEntryLibrary(dir, found.library);
    // Comparing file names ignores ASCII case: an entry saying "Foo.Bar" matches a request for
    // "foo.bar".
    if (detail::EntryFileName(found.prog_id) != name) {
      return Fail(Result::kMalformedEntry, "registry entry " + Quoted(file) +
                                               " names another class, \"" + found.prog_id + "\"");
    }
    *entry = std::move(found);
    return Result::kOk;
  }
  return Fail(Result::kClassNotRegistered, "class \"" + std::string(prog_id) +
                                               "\" is not registered; register its library "
                                               "with cinelark-regsvr");
}

Result WriteClassEntry(const ClassEntry& entry) {
  const Result checked = CheckWritable(entry);
  if (Failed(checked)) return checked;
  const fs::path dir = UserRegistryDir();
  if (dir.empty()) return Fail(Result::kWriteFailed, "no home folder for the class registry");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Fail(Result::kWriteFailed, "cannot create " + Quoted(dir) + ": " + ec.message());
  const fs::path file = dir / detail::EntryFileName(entry.prog_id);
  // The temporary file sits in the same folder so that rename() can replace the entry in one step,
  // and readers see the old text or the new, not half of it. The process ID keeps two writing
  // processes apart.
  const fs::path temp = file.string() + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    return Fail(Result::kWriteFailed, "cannot write " + Quoted(temp) + ": " + std::strerror(errno));
  }
  const Result written = WriteWhole(fd, detail::FormatEntry(entry));
  // close() can report a write error that write() did not, so its result counts too.
  const bool closed = ::close(fd) == 0;
  if (Failed(written) || !closed || ::rename(temp.c_str(), file.c_str()) != 0) {
    // Taken before unlink(), which may overwrite errno.
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return Fail(Result::kWriteFailed, "cannot write " + Quoted(file) + ": " + why);
  }
  return Result::kOk;
}

Result RemoveClassEntry(std::string_view prog_id) {
  if (Failed(ValidateProgId(prog_id))) return Result::kInvalidName;
  const fs::path dir = UserRegistryDir();
  if (dir.empty()) return Result::kFalse;
  const fs::path file = dir / detail::EntryFileName(prog_id);
  if (::unlink(file.c_str()) == 0) return Result::kOk;
  // Nothing to remove is a success code, so removing a class twice is no error.
  if (errno == ENOENT) return Result::kFalse;
  return Fail(Result::kWriteFailed, "cannot remove " + Quoted(file) + ": " + std::strerror(errno));
}

}  // namespace cinelark::com
