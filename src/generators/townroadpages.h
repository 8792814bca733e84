#pragma once

#include "generators/places.h"

// Button3 and Button5: towns and roads by these 64 patterns, the first 19
// places (1,216 pages) or all 22 (1,408 pages).
extern const std::array<PageVariant, 64> TownRoadVariants;
inline constexpr int TownRoadFirstPlaceCount = 19;
inline constexpr size_t TownRoadPlaceCount = std::tuple_size_v<decltype(PlaceTable)>;
