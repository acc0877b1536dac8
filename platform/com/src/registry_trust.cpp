// Trust checks on registry entries and server libraries (registry_trust.h).
#include "registry_trust.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "last_error.h"

namespace cinelark::com::detail {
namespace {

namespace fs = std::filesystem;

// As the kernel's own limit on symlinks followed in one lookup.
constexpr int kMaxSymlinks = 40;

// Follows a path from "/" to the real file and refuses it if someone other than the user or root
// owns or could replace a part. ResolveTrustedFile keeps the parts still to visit on a stack and
// resolves symlinks itself, so that folders a link leads through are checked like the rest.
// CheckFolder judges each folder and CheckFile the file at the end, both starting with CheckOwner.
// Each failure records a text through Fail, and *real is set only on success.
std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string ModeText(mode_t mode) {
  char text[8];
  // The mask drops the file type bits but keeps the sticky bit: 0100644 prints as "0644" and
  // 041777 as "1777".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string OwnerText(uid_t uid) {
  std::string text = "user ID " + std::to_string(uid);
  struct passwd pw {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // The name is an extra: for an ID without an account the text has the number alone.
  if (getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
    text += " (" + std::string(found->pw_name) + ")";
  }
  return text;
}

// Uses the effective ID, since that is the one the kernel goes by when it grants file access.
bool OwnedByUserOrRoot(const struct stat& st) { return st.st_uid == 0 || st.st_uid == geteuid(); }

// `subject` is how the file or folder is named in the text, e.g. `library "/x/lib.so"`.
Result Untrusted(const std::string& subject, const std::string& why, const std::string& todo) {
  return Fail(Result::kNotTrusted, subject + " " + why + ", so it is not loaded; " + todo);
}

Result CheckOwner(const std::string& subject, const fs::path& path, const struct stat& st) {
  if (OwnedByUserOrRoot(st)) return Result::kOk;
  return Untrusted(subject, "is owned by " + OwnerText(st.st_uid) + ", neither you nor root",
                   "only files owned by you or root are used: have it owned by you or root "
                   "(chown) or install it again where only you or root can write " +
                       Quoted(path));
}

Result CheckFolder(const fs::path& folder, const std::string& on_path_to, const struct stat& st) {
  const std::string subject = "folder " + Quoted(folder) + " on the path to " + on_path_to;
  if (Result r = CheckOwner(subject, folder, st); Failed(r)) return r;
  // In a sticky folder others can add files but not rename or delete those of another owner. So
  // 1777 passes and 0777 does not; group write alone, as in 0775, passes too.
  if ((st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)) {
    return Untrusted(subject, "is writable by others (mode " + ModeText(st.st_mode) + ")",
                     "anyone could put a file there: remove their write permission (chmod o-w " +
                         Quoted(folder) +
                         ") or move the file to a folder only you or root "
                         "can change");
  }
  return Result::kOk;
}

Result CheckFile(const std::string& subject, const fs::path& real, const struct stat& st) {
  if (Result r = CheckOwner(subject, real, st); Failed(r)) return r;
  // Stricter than for folders: group write is refused as well, so 0644 passes and 0664 fails.
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    return Untrusted(subject,
                     "is writable by its group or others (mode " + ModeText(st.st_mode) + ")",
                     "make it writable by its owner only (chmod go-w " + Quoted(real) + ")");
  }
  return Result::kOk;
}

// The parts of `path` in reverse order, so that the next one is at the back.
void PushParts(const fs::path& path, std::vector<std::string>* parts) {
  std::vector<std::string> forward;
  // relative_path() leaves out the root, so an absolute path adds just its names. Pushing "/a/b"
  // onto a stack holding "c" gives c, b, a, and a is taken next.
  for (const fs::path& part : path.relative_path()) forward.push_back(part.string());
  parts->insert(parts->end(), forward.rbegin(), forward.rend());
}

}  // namespace

Result ResolveTrustedFile(const fs::path& file, const std::string& what, Result unresolved,
                          fs::path* real) {
  std::string named = what + " " + Quoted(file);
  if (!file.is_absolute()) return Fail(unresolved, named + " is not an absolute path");
  // Takes the error as an argument because building the texts could change errno.
  const auto cannot = [&](const fs::path& at, int error) {
    const std::string why =
        at == file ? std::string(std::strerror(error)) : Quoted(at) + ": " + std::strerror(error);
    if (error == ENOENT) return Fail(unresolved, named + " does not exist (" + why + ")");
    return Fail(unresolved, named + " cannot be opened (" + why + ")");
  };
  // Walks the path one part at a time as the kernel does. `folder` is always a real,
  // already checked folder: a symlink met in it can only have been put there by the
  // user or root, and its target is walked and checked in turn.
  fs::path folder = "/";
  struct stat st {};
  if (::lstat("/", &st) != 0) return cannot("/", errno);
  if (Result r = CheckFolder(folder, named, st); Failed(r)) return r;
  std::vector<std::string> parts;
  PushParts(file, &parts);
  int links = 0;
  fs::path current = folder;
  while (!parts.empty()) {
    const std::string part = parts.back();
    parts.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // The folder has no links left in it, so its parent by name is its real parent, and that one
      // was checked on the way down. The parent of "/" is "/" itself.
      folder = folder.parent_path();
      current = folder;
      continue;
    }
    const fs::path next = folder / part;
    if (::lstat(next.c_str(), &st) != 0) return cannot(next, errno);
    if (S_ISLNK(st.st_mode)) {
      // Counts links over the whole walk, which is what ends a loop of links pointing at each
      // other.
      if (++links > kMaxSymlinks) return cannot(next, ELOOP);
      // Some file systems report size 0 for a link, hence the fallback. The extra byte shows
      // truncation: readlink() cuts a long target silently, so a completely filled buffer is
      // refused below.
      std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
      const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
      if (n < 0) return cannot(next, errno);
      if (static_cast<std::size_t>(n) >= target.size()) return cannot(next, ENAMETOOLONG);
      const fs::path to(std::string(target.data(), static_cast<std::size_t>(n)));
      // A relative target continues from the folder holding the link: "b/f" met in "/a" leads to
      // "/a/b/f". An absolute one starts again at "/".
      if (to.is_absolute()) folder = "/";
      PushParts(to, &parts);
      current = folder;
      continue;
    }
    current = next;
    // The last part skips the folder rules and is left to CheckFile.
    if (parts.empty()) break;  // the file itself
    if (!S_ISDIR(st.st_mode)) return cannot(next, ENOTDIR);
    if (Result r = CheckFolder(next, named, st); Failed(r)) return r;
    folder = next;
  }
  // Asked again because st may describe something else by now, for example after a path that ends
  // in "..".
  if (::lstat(current.c_str(), &st) != 0) return cannot(current, errno);
  if (current != file) named += " (really " + Quoted(current) + ")";
  if (Result r = CheckFile(named, current, st); Failed(r)) return r;
  *real = current;
  return Result::kOk;
}

}  // namespace cinelark::com::detail
