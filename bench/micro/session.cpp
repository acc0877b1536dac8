/*
 * Keeps at most one open subject in a process-wide slot, reused while the key stays the same and
 * replaced when it changes.
 */
#include "session.h"

#include <cstdlib>

namespace cinelark::bench {
namespace {

struct Session {
  std::string key;
  std::unique_ptr<Subject> subject;
};

Session& Current() {
  static Session session;
  return session;
}

}  // namespace

std::string MediaPath(const std::string& file) {
  const char* dir = std::getenv("CINELARK_BENCH_MEDIA");
  return std::string(dir && *dir ? dir : CINELARK_BENCH_MEDIA_DIR) + "/" + file;
}

Subject* AcquireSession(const std::string& key, const SubjectFactory& make, const std::string& file,
                        std::string& error) {
  Session& s = Current();
  if (s.key == key && s.subject) return s.subject.get();
  // The old subject is destroyed before the new one opens; a failed open leaves the slot empty, so
  // the next call tries again.
  ReleaseSession();
  auto subject = make();
  if (!subject->Open(MediaPath(file), error)) return nullptr;
  s.key = key;
  s.subject = std::move(subject);
  return s.subject.get();
}

void ReleaseSession() {
  Session& s = Current();
  s.subject.reset();
  s.key.clear();
}

}  // namespace cinelark::bench
