// Registers every micro figure for one subject.
#pragma once

#include <string>

#include "session.h"

namespace cinelark::bench {

enum class FigureSet { kAll, kRoundTripOnly, kSeeksOnly };

void RegisterFigures(const std::string& subject, const SubjectFactory& make,
                     FigureSet set = FigureSet::kAll);

}  // namespace cinelark::bench
