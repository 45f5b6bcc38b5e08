/*
 * Splits a fuzz input into files, parses those that are JSON, changes one value in one of them and
 * joins the files again. A single generator seeded by the caller makes every choice, so adding or
 * reordering draws changes what a given seed produces. Walk lists the values to pick from, Mutate
 * changes one in place, and WriteOut turns marked strings into bare numbers.
 */
#include "fuzz/ContentMutator.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>

#include "fuzz/ContentFuzzInput.h"
#include "platform/content/ReadContext.h"

namespace sk::fuzz {

namespace {

// A string value that is written out as the raw text after the mark: JSON values cannot hold a
// number outside a double's range, but content files can.
constexpr std::string_view kRawMark = "\x01raw:";
// How dump writes an opening quote and kRawMark, with the control byte escaped; the two constants
// must change together.
constexpr std::string_view kRawMarkWritten = "\"\\u0001raw:";
// Deeper documents are left to byte mutations: writing them out again recurses.
constexpr std::size_t kDeepestWalk = 400;

constexpr const char* kExtremeNumbers[] = {
    "0",          "-1",          "1e400",      "-1e400",     "1e-400", "3.5e38",   "-3.5e38",
    "2147483647", "-2147483648", "2147483648", "4294967296", "1e19",   "-1e19",    "100000",
    "1e9",        "-0.0",        "1e-45",      "65536",      "1e308",  "0.000001", "18446744073709551616"};

struct Walked {
  Json* node;
  std::size_t depth;
};

using Rng = std::minstd_rand;

// A uniform index from 0 to count - 1. The count must not be 0, where the subtraction would wrap,
// so callers test for empty first.
std::size_t Pick(Rng& rng, std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng); }

// Every value of the document, parents before children; empty when the document is too deep.
std::vector<Walked> Walk(Json& root) {
  std::vector<Walked> all;
  // An explicit stack instead of recursion, so a deeply nested input cannot exhaust the call stack
  // before the depth check rejects it.
  std::vector<Walked> pending{{&root, 0}};
  while (!pending.empty()) {
    const Walked at = pending.back();
    pending.pop_back();
    if (at.depth > kDeepestWalk) return {};
    all.push_back(at);
    if (at.node->is_structured())
      for (Json& child : *at.node) pending.push_back({&child, at.depth + 1});
  }
  return all;
}

std::string WriteOut(const Json& document) {
  std::string text = document.dump(-1, ' ', false, Json::error_handler_t::replace);
  for (std::size_t at = text.find(kRawMarkWritten); at != std::string::npos; at = text.find(kRawMarkWritten, at)) {
    const std::size_t end = text.find('"', at + kRawMarkWritten.size());
    const std::string raw = text.substr(at + kRawMarkWritten.size(), end - at - kRawMarkWritten.size());
    text.replace(at, end + 1 - at, raw);
  }
  return text;
}

// A case that does not suit the node's type leaves it unchanged.
void Mutate(Json& node, const Json& elsewhere, Rng& rng, const std::vector<std::string>& includeTargets) {
  switch (Pick(rng, 9)) {
    case 0:
      node = std::string(kRawMark) + kExtremeNumbers[Pick(rng, std::size(kExtremeNumbers))];
      return;
    case 1:
      node = elsewhere;
      return;
    case 2: {
      // Nesting, a few levels at a time.
      const std::size_t levels = 1 + Pick(rng, 32);
      // Each level adds two to the depth, an object and its array, so 32 levels add 64 and
      // repeated wrapping can pass kDeepestWalk.
      for (std::size_t i = 0; i < levels; ++i) node = Json{{"name", "n"}, {"children", Json::array({std::move(node)})}};
      return;
    }
    case 3:
      if (!includeTargets.empty()) node = Json{{"$include", includeTargets[Pick(rng, includeTargets.size())]}};
      return;
    case 4:
      if (node.is_array() && !node.empty()) {
        const std::size_t i = Pick(rng, node.size());
        // With i = 1, [1, 2, 3] becomes [1, 3] or [1, 2, 2, 3]. The element is copied first
        // because inserting may move the array's storage.
        if (Pick(rng, 2) == 0)
          node.erase(i);
        else
          node.insert(node.begin() + static_cast<std::ptrdiff_t>(i), Json(node[i]));
      } else if (node.is_object() && !node.empty()) {
        auto it = node.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(Pick(rng, node.size())));
        node.erase(it);
      }
      return;
    case 5:
      if (node.is_object() && elsewhere.is_object() && !elsewhere.empty()) {
        auto it = elsewhere.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(Pick(rng, elsewhere.size())));
        node[it.key()] = it.value();
      }
      return;
    case 6:
      if (node.is_number()) {
        const double factors[] = {-1.0, 0.0, 2.0, 1000.0, 1e6, 0.5};
        // An integer comes back as floating point, 3 * 2.0 as 6.0; a product too large for a
        // double becomes infinity, which dump writes as null.
        node = node.get<double>() * factors[Pick(rng, std::size(factors))];
      } else if (node.is_boolean()) {
        node = !node.get<bool>();
      }
      return;
    case 7:
      if (node.is_string() && elsewhere.is_string()) {
        const std::string prefixes[] = {"", "@", "#", "/"};
        node = prefixes[Pick(rng, std::size(prefixes))] + elsewhere.get<std::string>();
      }
      return;
    default: {
      const Json kinds[] = {nullptr, true, "", Json::array(), Json::object(), 0, -0.5};
      node = kinds[Pick(rng, std::size(kinds))];
      return;
    }
  }
}

}  // namespace

std::optional<std::string> MutateContentValue(std::string_view input, std::uint32_t seed,
                                              const std::vector<std::string>& includeTargets) {
  std::vector<ContentFile> files = SplitContentInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  std::vector<std::pair<std::size_t, Json>> documents;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Parsing without exceptions gives a discarded value for bad text. The index is kept because
    // skipped files make positions in `documents` differ from those in `files`.
    Json document = Json::parse(files[i].bytes, nullptr, false);
    if (!document.is_discarded()) documents.emplace_back(i, std::move(document));
  }
  if (documents.empty()) return std::nullopt;
  Rng rng(seed);
  auto& [fileIndex, document] = documents[Pick(rng, documents.size())];
  std::vector<Walked> values = Walk(document);
  if (values.empty()) return std::nullopt;
  // The input's own files are targets too, so a file can come to include itself.
  std::vector<std::string> targets = includeTargets;
  for (const ContentFile& file : files) targets.push_back(file.path);
  // A copy, since the second pick may be the same value, or its parent or child, and Mutate
  // overwrites that one while reading this.
  const Json elsewhere = *values[Pick(rng, values.size())].node;
  Mutate(*values[Pick(rng, values.size())].node, elsewhere, rng, targets);
  files[fileIndex].bytes = WriteOut(document);

  std::string out;
  for (const ContentFile& file : files) {
    // SplitContentInput drops this newline again, so unchanged files keep their exact bytes.
    if (!out.empty()) out += '\n';
    out += "--- " + file.path + "\n" + file.bytes;
  }
  return out;
}

}  // namespace sk::fuzz
