#include "platform/content/IncludedFiles.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace sk {

void AddIncludedFiles(const Json& value, std::vector<std::string>& out) {
  if (value.is_object()) {
    // Only a well-formed include is followed; a malformed one is the reader's to report.
    if (value.size() == 1 && value.contains("$include") && value["$include"].is_string()) {
      const std::string& file = value["$include"].get_ref<const std::string&>();
      if (std::find(out.begin(), out.end(), file) == out.end()) out.push_back(file);
      return;
    }
    for (const auto& [key, item] : value.items()) AddIncludedFiles(item, out);
  } else if (value.is_array()) {
    for (const Json& item : value) AddIncludedFiles(item, out);
  }
}

}  // namespace sk
