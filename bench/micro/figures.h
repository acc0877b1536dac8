// Registers every micro figure for one subject.
#pragma once

#include <string>

#include "session.h"

namespace cinelark::bench {

enum class FigureSet { All, RoundTripOnly, SeeksOnly };

void registerFigures(const std::string& subject, const SubjectFactory& make,
                     FigureSet set = FigureSet::All);

}  // namespace cinelark::bench
