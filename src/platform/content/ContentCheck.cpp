/*
 * Turns a failed rule about an authored value into a content error at the field's path. Count,
 * Within and Positive word the expectation and pass it to Expect, which enters the field's path in
 * the context and records the failure there.
 */
#include "platform/content/ContentCheck.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace sk {

bool ContentCheck::Expect(bool ok, std::string_view field, const std::string& expected) {
  if (ok) return true;
  if (field.empty()) return ctx_.Fail(expected);
  // One slot for each part of the path, three for "level/1/speed". The keys stay alive together
  // until Fail has run, so the error carries the full path.
  std::vector<std::optional<ReadContext::Key>> keys(
      1 + static_cast<std::size_t>(std::count(field.begin(), field.end(), '/')));
  std::size_t at = 0;
  for (auto& key : keys) {
    const std::size_t end = std::min(field.find('/', at), field.size());
    key.emplace(ctx_, field.substr(at, end - at));
    at = end + 1;
  }
  return ctx_.Fail(expected);
}

bool ContentCheck::Count(std::int64_t value, std::int64_t min, std::int64_t max, std::string_view field,
                         std::string_view what) {
  return Expect(
      value >= min && value <= max, field,
      std::to_string(min) + " to " + std::to_string(max) + " " + std::string(what) + ", got " + std::to_string(value));
}

bool ContentCheck::Within(float value, float min, float max, std::string_view field, std::string_view what) {
  return Expect(std::isfinite(value) && value >= min && value <= max, field,
                std::string(what) + " from " + ContentNumber(min) + " to " + ContentNumber(max) + ", got " +
                    ContentNumber(value));
}

bool ContentCheck::Positive(float value, float max, std::string_view field, std::string_view what) {
  return Expect(std::isfinite(value) && value > 0.0f && value <= max, field,
                std::string(what) + " above 0 and at most " + ContentNumber(max) + ", got " + ContentNumber(value));
}

std::string ContentNumber(double value) {
  // Seven significant digits hide the noise of a float widened to double: 0.1f prints as 0.1, not
  // 0.1000000015.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

}  // namespace sk
