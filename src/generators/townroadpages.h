#pragma once

#include "generators/places.h"

// Button3 and Button5: towns and roads by these 64 patterns, 19 places
// (1,216 pages) or all 22 (1,408 pages).
extern const std::array<PageVariant, 64> TownRoadVariants;
inline constexpr int Button3PlaceCount = 19;
inline constexpr int Button5PlaceCount = 22;
