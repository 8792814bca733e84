#pragma once

// The program's exit statuses, the window's included.
inline constexpr int Success = 0;
inline constexpr int WorkFailed = 1; // the work failed: what was done before stays
inline constexpr int UsageError = 2; // a usage error, a bad setting, or no way to start: nothing was written
