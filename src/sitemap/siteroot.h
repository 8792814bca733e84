#pragma once

#include "core/failure.h"

struct SettingValue;

// Passes when siteRoot names an existing folder, else a usage failure that
// says which setting, its value, where the value came from and what is wrong.
// The sitemap of a mistyped root would be empty and replace a good one.
[[nodiscard]] MaybeFailure CheckSiteRoot(const SettingValue &siteRoot);
