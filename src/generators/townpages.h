#pragma once

#include "generators/places.h"

// Button1: "Todos os assuntos por cidade", the first 16 places by these 52
// patterns, 832 pages.
extern const std::array<PageVariant, 52> TownsVariants;
inline constexpr size_t TownsPlaceCount = 16;
