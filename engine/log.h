// The platform log: levelled lines to stderr, and to an observer (the trace) if one is set.
#pragma once

#include <functional>
#include <string>

namespace eng {

enum class LogLevel { kDebug, kInfo, kWarning, kError };

// printf-style. Lines below the minimum level are dropped from stderr (the observer hears all).
void logf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setLogMinimum(LogLevel level);
void setLogObserver(std::function<void(LogLevel, const std::string&)> observer);

}  // namespace eng
