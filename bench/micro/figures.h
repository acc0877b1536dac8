// Registers every micro figure for one subject.
#pragma once

#include <string>

#include "session.h"

namespace cinelark::bench {

void registerFigures(const std::string& subject, const SubjectFactory& make);

}  // namespace cinelark::bench
