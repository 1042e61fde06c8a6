#include "store/store.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

namespace store {
namespace {

// SOURCE_DATE_EPOCH as seconds, when it is a plain whole number that the C library can convert.
std::optional<std::time_t> source_date_epoch() {
  const char* raw = std::getenv("SOURCE_DATE_EPOCH");
  if (raw == nullptr || *raw == '\0') return std::nullopt;
  long long value = 0;
  for (const char* p = raw; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    if (value > (std::numeric_limits<long long>::max() - (*p - '0')) / 10) return std::nullopt;
    value = value * 10 + (*p - '0');
  }
  // Keep the year within four digits, as every date we show has four.
  if (value > 253402300799LL) return std::nullopt;  // 9999-12-31T23:59:59Z
  return static_cast<std::time_t>(value);
}

}  // namespace

std::string today() {
  std::tm tm{};
  if (auto epoch = source_date_epoch()) {
    gmtime_r(&*epoch, &tm);
  } else {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &tm);
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

}  // namespace store
