/*
 * Formats each printf-style message into one fixed buffer, gives it to the observer if one is set,
 * and then prints it to stderr unless its level is below the minimum.
 */
#include "engine/log.h"

#include <cstdarg>  // Required for: va_list
#include <cstdio>   // Required for: vsnprintf, fprintf

namespace eng {

namespace {
LogLevel gMinimum = LogLevel::kInfo;
std::function<void(LogLevel, const std::string&)> gObserver;

void vlog(LogLevel level, const char* format, va_list args) {
  // vsnprintf cuts longer text to 1023 characters plus the terminator, so both outputs see the
  // same shortened message.
  char buf[1024];
  vsnprintf(buf, sizeof buf, format, args);
  if (gObserver) gObserver(level, buf);
  if (level < gMinimum) return;
  // Indexed by the level's numeric value, so the names must stay in the order of LogLevel.
  static const char* const kNames[] = {"debug", "info", "warning", "error"};
  std::fprintf(stderr, "chaatcart %s: %s\n", kNames[static_cast<int>(level)], buf);
}
}  // namespace

void logf(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(level, format, args);
  va_end(args);
}

void logDebug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(LogLevel::kDebug, format, args);
  va_end(args);
}

void logWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(LogLevel::kWarning, format, args);
  va_end(args);
}

void setLogMinimum(LogLevel level) { gMinimum = level; }

void setLogObserver(std::function<void(LogLevel, const std::string&)> observer) {
  gObserver = std::move(observer);
}

}  // namespace eng
