#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/ReadContext.h"

namespace sk {

// A content document written as a base plus overrides, so that variants of one object are not
// copies of it: {"$base": "bases/CrowdMember.json", "name": "Brute", "scale": 1.3}.
// The rest of the document is a JSON merge patch of the base (RFC 7386: objects merge key by
// key, null removes a key, anything else replaces), with one addition: where the base has an
// array (components, children), an object patches some of its entries instead of replacing it,
// each key naming one entry by its "type", its "name" or its index:
//   "components": {"Stats": {"hp": 80}}
// A base may have a base of its own; the chain must not lead back into itself.
class BasedDocument {
 public:
  // Reads the base chain of `document` (the text of `file`) and merges it. A document without
  // "$base" is taken as it is.
  static std::variant<BasedDocument, ContentError> Merge(const std::filesystem::path& root, std::string file,
                                                         Json document);

  const Json& merged() const { return merged_; }

  // An error about the merged document, pointed at the file and JSON path that wrote the value
  // (an override or a base), with the chain of files that are based on it.
  ContentError Locate(ContentError error) const;

 private:
  struct Layer {
    std::string file;
    Json patch;  // for the deepest base: the whole document
  };
  struct Origin {
    std::size_t layer;
    std::string jsonPath;
  };

  static std::variant<BasedDocument, ContentError> MergeChain(const std::filesystem::path& root, std::string file,
                                                              Json document);
  Origin OriginOf(const std::string& jsonPath) const;
  std::vector<std::string> BasedOn(std::size_t layer) const;

  std::vector<Layer> layers_;  // the document itself first, its deepest base last
  Json merged_;
};

}  // namespace sk
