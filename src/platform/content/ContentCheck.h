#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/content/ReadContext.h"
#include "platform/core/Ref.h"

namespace sk {

// What a component or record asks of its own authored values before a scene may play: a type
// with `bool CheckContent(ContentCheck& check) const` is checked once its file is read and every
// reference in that file is set. A failure is a content error at the field's JSON path, as a
// reading error is, so that content which loads can also be played (no match without an end).
// Checks run at load, never per frame.
class ContentCheck {
 public:
  explicit ContentCheck(ReadContext& ctx) : ctx_(ctx) {}

  // Records "expected <expected>" at `field` unless `ok`. `field` is a key of the checked value,
  // or a path below it ("level/1/speed"), or "" for the checked value itself.
  bool Expect(bool ok, std::string_view field, const std::string& expected);

  template <class T>
  bool Set(const Ref<T>& ref, std::string_view field, const std::string& what) {
    return Expect(static_cast<bool>(ref), field, "a reference to " + what + "; none is set");
  }
  // A count from `min` to `max`; `what` says what is counted ("crowd members in a group").
  bool Count(std::int64_t value, std::int64_t min, std::int64_t max, std::string_view field, std::string_view what);
  // A finite number from `min` to `max` (inclusive).
  bool Within(float value, float min, float max, std::string_view field, std::string_view what);
  // A finite number above 0 and at most `max`.
  bool Positive(float value, float max, std::string_view field, std::string_view what);

  ReadContext& context() { return ctx_; }

 private:
  ReadContext& ctx_;
};

// Writes a number as content would hold it (whole numbers without a fraction).
std::string ContentNumber(double value);

template <class T>
concept CheckedContent = requires(const T& value, ContentCheck& check) {
  { value.CheckContent(check) } -> std::same_as<bool>;
};

}  // namespace sk
