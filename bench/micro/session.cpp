#include "session.h"

#include <cstdlib>

namespace cinelark::bench {
namespace {

struct Session {
  std::string key;
  std::unique_ptr<Subject> subject;
};

Session& current() {
  static Session session;
  return session;
}

}  // namespace

std::string mediaPath(const std::string& file) {
  const char* dir = std::getenv("CINELARK_BENCH_MEDIA");
  return std::string(dir && *dir ? dir : CINELARK_BENCH_MEDIA_DIR) + "/" + file;
}

Subject* acquireSession(const std::string& key, const SubjectFactory& make, const std::string& file,
                        std::string& error) {
  Session& s = current();
  if (s.key == key && s.subject) return s.subject.get();
  releaseSession();
  auto subject = make();
  if (!subject->open(mediaPath(file), error)) return nullptr;
  s.key = key;
  s.subject = std::move(subject);
  return s.subject.get();
}

void releaseSession() {
  Session& s = current();
  s.subject.reset();
  s.key.clear();
}

}  // namespace cinelark::bench
