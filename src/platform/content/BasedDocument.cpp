/*
 * Merges a document with its chain of bases and later traces a value of the result back to the
 * file that wrote it. Merge wraps MergeChain, which reads bases until a document names none, then
 * lays the patches over the deepest base, working back to the document itself. The layers are kept
 * beside the merged result because OriginOf walks a path through both to find the writer. Locate
 * uses that to rewrite errors, which readers report against the merged document under the name of
 * the first file.
 */
#include "platform/content/BasedDocument.h"

#include <algorithm>
#include <cctype>

namespace sk {

namespace {

constexpr const char* kBaseKey = "$base";

using Pointer = Json::json_pointer;

// Writes the empty pointer as "/", and Locate turns that back into "" before it follows a path.
std::string PlaceText(const std::string& file, const std::string& jsonPath) {
  return file + ": " + (jsonPath.empty() ? "/" : jsonPath);
}

std::vector<std::string> TokensOf(Pointer pointer) {
  std::vector<std::string> tokens;
  for (; !pointer.empty(); pointer = pointer.parent_pointer()) tokens.push_back(pointer.back());
  std::reverse(tokens.begin(), tokens.end());
  return tokens;
}

// The entry of `array` that a patch key names: its index, or the one entry whose "type" or
// "name" it is. Null and `why` set when the key names none or several.
std::optional<std::size_t> FindEntry(const Json& array, const std::string& key, std::string& why) {
  // A key of one to nine digits is taken as an index, even if an entry has that text as its name.
  // The length limit keeps std::stoul from overflowing; a longer run of digits is looked up as a
  // name.
  if (!key.empty() && key.size() < 10 &&
      std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); })) {
    const std::size_t index = std::stoul(key);
    if (index < array.size()) return index;
    why = "expected an entry of the array; there is no entry " + key + " (it has " + std::to_string(array.size()) + ")";
    return std::nullopt;
  }
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const Json& entry = array[i];
    if (!entry.is_object()) continue;
    // The break counts an entry once when both its "type" and its "name" equal the key; otherwise
    // it would look ambiguous with itself.
    for (const char* name : {"type", "name"})
      if (auto it = entry.find(name);
          it != entry.end() && it->is_string() && it->get_ref<const std::string&>() == key) {
        found.push_back(i);
        break;
      }
  }
  if (found.size() == 1) return found.front();
  if (found.empty())
    why =
        "expected an entry of the array named by its \"type\", its \"name\" or its index; no entry is \"" + key + "\"";
  else
    why = "expected a key that names one entry of the array; \"" + key + "\" names entries " +
          std::to_string(found[0]) + " and " + std::to_string(found[1]) + " (use the index)";
  return std::nullopt;
}

// Applies `patch`, found at `at` in `file`, to `target` (RFC 7386, plus entries of arrays
// patched by name). False and `error` set on a key that names no entry.
bool Apply(Json& target, const Json& patch, const std::string& file, const Pointer& at, ContentError& error) {
  if (!patch.is_object()) {
    target = patch;
    return true;
  }
  if (target.is_array()) {
    for (auto it = patch.begin(); it != patch.end(); ++it) {
      std::string why;
      const std::optional<std::size_t> index = FindEntry(target, it.key(), why);
      if (!index || it.value().is_null()) {
        error = ContentError{file, (at / it.key()).to_string(),
                             index ? "expected a patch of the entry, not null (to leave an entry out, write the whole "
                                     "array)"
                                   : why};
        return false;
      }
      if (!Apply(target[*index], it.value(), file, at / it.key(), error)) return false;
    }
    return true;
  }
  // A scalar, or the null just created for a new key, becomes an empty object first, so nulls
  // inside the patch are still dropped: {"a": {"b": null}} laid over {} gives {"a": {}}.
  if (!target.is_object()) target = Json::object();
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    if (it.value().is_null())
      target.erase(it.key());
    else if (!Apply(target[it.key()], it.value(), file, at / it.key(), error))
      return false;
  }
  return true;
}

}  // namespace

std::variant<BasedDocument, ContentError> BasedDocument::Merge(const std::filesystem::path& root, std::string file,
                                                               Json document) {
  // A copy, because file is moved into MergeChain and the handler below still has to name it.
  const std::string name = file;
  // Nothing a merge throws (an allocation) may unwind into the game.
  try {
    return MergeChain(root, std::move(file), std::move(document));
  } catch (const std::exception& e) {
    return ContentError{name, "", std::string("expected content that can be read (") + e.what() + ")"};
  }
}

std::variant<BasedDocument, ContentError> BasedDocument::MergeChain(const std::filesystem::path& root, std::string file,
                                                                    Json document) {
  BasedDocument out;
  out.layers_.push_back({std::move(file), std::move(document)});
  for (;;) {
    // The layer is looked up by index again on each round, since the push_back at the end of the
    // loop may move the layers and leave older references dangling.
    const std::size_t top = out.layers_.size() - 1;
    Json& patch = out.layers_[top].patch;
    if (!patch.is_object() || !patch.contains(kBaseKey)) break;
    const std::string& named = out.layers_[top].file;
    const std::string at = std::string("/") + kBaseKey;
    const Json& name = patch[kBaseKey];
    if (!name.is_string())
      return ContentError{named, at, "expected the path of a base file, got " + DescribeJson(name), out.BasedOn(top)};
    // Copied before the erase, which destroys the string that name refers to. The key must go, or
    // it would end up in the merged document as if it were content.
    const std::string relative = name.get<std::string>();
    patch.erase(kBaseKey);
    const std::string what = "$base \"" + relative + "\": ";
    // Compares path texts, the document itself included. If a.json is based on b.json and b.json
    // on a.json, the second step finds a.json in the layers and reports a.json -> b.json ->
    // a.json.
    const bool cycle =
        std::any_of(out.layers_.begin(), out.layers_.end(), [&](const Layer& layer) { return layer.file == relative; });
    if (cycle) {
      std::string chain;
      for (const Layer& layer : out.layers_) chain += layer.file + " -> ";
      return ContentError{named, at, what + "expected a base that does not lead back into itself: " + chain + relative,
                          out.BasedOn(top)};
    }
    ContentError error;
    std::optional<Json> base =
        ReadContext::ParseNamedFile(root, relative, ContentError{named, at, what, out.BasedOn(top)}, error);
    if (!base) return error;
    out.layers_.push_back({relative, std::move(*base)});
  }
  // Copied rather than moved, as OriginOf still needs the layer. With three layers the loop then
  // applies layer 1 and layer 0, so the document itself has the last word; with one layer it does
  // not run.
  out.merged_ = out.layers_.back().patch;
  for (std::size_t i = out.layers_.size() - 1; i-- > 0;) {
    ContentError error;
    if (!Apply(out.merged_, out.layers_[i].patch, out.layers_[i].file, Pointer(), error)) {
      error.includedFrom = out.BasedOn(i);
      return error;
    }
  }
  return out;
}

// Follows the path through each patch, nearest layer first, and returns the first that reaches its
// end. The returned path is spelled as that file spells it: if an override patches {"components":
// {"Stats": {"hp": 80}}} and Stats is entry 0, /components/0/hp becomes /components/Stats/hp.
BasedDocument::Origin BasedDocument::OriginOf(const std::string& jsonPath) const {
  const std::vector<std::string> tokens = TokensOf(Pointer(jsonPath));
  // The nearest layer whose patch reaches the value wrote it; a patch that replaces a value on
  // the way wrote everything below it.
  for (std::size_t layer = 0; layer + 1 < layers_.size(); ++layer) {
    const Json* patch = &layers_[layer].patch;
    const Json* merged = &merged_;
    Pointer inFile;
    bool reached = true;
    for (const std::string& token : tokens) {
      // The patch put a whole scalar or array here, so the rest of the path lies inside it and is
      // appended unchanged.
      if (!patch->is_object()) {
        inFile /= token;
        continue;
      }
      // An object in the patch over an array in the result has keys that name entries, so the key
      // that resolves to this index has to be searched for. A token that is no number makes
      // std::stoul throw, which Locate catches.
      if (merged && merged->is_array()) {
        std::string why;
        const std::size_t index = std::stoul(token);
        auto it = patch->begin();
        for (; it != patch->end(); ++it)
          if (FindEntry(*merged, it.key(), why) == index) break;
        if (it == patch->end()) {
          reached = false;
          break;
        }
        inFile /= it.key();
        patch = &it.value();
        merged = index < merged->size() ? &(*merged)[index] : nullptr;
        continue;
      }
      auto it = patch->find(token);
      if (it == patch->end()) {
        reached = false;
        break;
      }
      inFile /= token;
      patch = &*it;
      // merged turns null once the path leaves the merged document, as it does for an error about
      // a missing key; from there the patch is followed by plain keys.
      const bool inMerged = merged && merged->is_object() && merged->contains(token);
      merged = inMerged ? &(*merged)[token] : nullptr;
    }
    if (reached) return {layer, inFile.to_string()};
  }
  // No override reaches the value, so it belongs to the deepest base. That layer is a whole
  // document and not a patch, so the path holds in it as it is.
  return {layers_.size() - 1, jsonPath};
}

// Lists the files built on this layer, nearest first: for layer 2 that is layer 1, then layer 0.
// The document itself gets an empty list.
std::vector<std::string> BasedDocument::BasedOn(std::size_t layer) const {
  std::vector<std::string> chain;
  for (std::size_t i = layer; i-- > 0;) chain.push_back(PlaceText(layers_[i].file, std::string("/") + kBaseKey));
  return chain;
}

ContentError BasedDocument::Locate(ContentError error) const {
  if (layers_.size() < 2) return error;
  const std::string& self = layers_.front().file;
  try {
    if (error.file == self) {
      const Origin origin = OriginOf(error.jsonPath);
      error.file = layers_[origin.layer].file;
      error.jsonPath = origin.jsonPath;
      const std::vector<std::string> chain = BasedOn(origin.layer);
      // The bases go in front because includedFrom runs from the nearest place outwards.
      error.includedFrom.insert(error.includedFrom.begin(), chain.begin(), chain.end());
      return error;
    }
    // An error in a file the template includes: the place that included it may be in a base.
    const std::string prefix = self + ": ";
    for (std::size_t i = 0; i < error.includedFrom.size(); ++i) {
      if (!error.includedFrom[i].starts_with(prefix)) continue;
      const std::string path = error.includedFrom[i].substr(prefix.size());
      const Origin origin = OriginOf(path == "/" ? "" : path);
      error.includedFrom[i] = PlaceText(layers_[origin.layer].file, origin.jsonPath);
      const std::vector<std::string> chain = BasedOn(origin.layer);
      error.includedFrom.insert(error.includedFrom.begin() + static_cast<std::ptrdiff_t>(i) + 1, chain.begin(),
                                chain.end());
      break;
    }
  } catch (const std::exception&) {
    // A path that is not a JSON pointer cannot be followed; the error stays as it was.
  }
  return error;
}

}  // namespace sk
