// The subject that a benchmark keeps open across its repetitions. Only one is open at a
// time: the service allows one device per alias, and two open 1080p pipelines would
// disturb each other's figures.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "subject.h"

namespace cinelark::bench {

using SubjectFactory = std::function<std::unique_ptr<Subject>()>;

// Media folder: $CINELARK_BENCH_MEDIA, else the build tree's generated test media.
std::string MediaPath(const std::string& file);

// Returns the subject opened on `file` for benchmark `key`, opening it (and closing the
// one before) on first use; null with `error` set when it cannot be opened.
Subject* AcquireSession(const std::string& key, const SubjectFactory& make, const std::string& file,
                        std::string& error);
void ReleaseSession();

}  // namespace cinelark::bench
