#pragma once

#include <QString>

struct SettingValue;

// Empty when siteRoot names an existing folder, else the message that says
// which setting, its value, where the value came from and what is wrong. The
// sitemap of a mistyped root would be empty and replace a good one.
QString CheckSiteRoot(const SettingValue &siteRoot);
