#include "platform/content/ReadContext.h"

#include "platform/core/World.h"

#include <fstream>
#include <sstream>

namespace sk {

namespace {

std::string EscapePointerToken(std::string_view token) {
  std::string out;
  for (char c : token) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// Content may only name files inside the content folder.
bool IsSafeRelativePath(const std::string& relative) {
  const std::filesystem::path path(relative);
  if (relative.empty() || path.is_absolute()) return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

}  // namespace

std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "the string \"" + value.get<std::string>() + "\"";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "the integer " + value.dump();
    case Json::value_t::number_float: return "the number " + value.dump();
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    default: return "an unreadable value";
  }
}

ReadContext::ReadContext(World& world, std::filesystem::path contentRoot, std::string file)
    : world_(&world), contentRoot_(std::move(contentRoot)), file_(std::move(file)) {}

bool ReadContext::Fail(const std::string& expected) {
  if (!error_) error_ = ContentError{file_, JsonPath(), "expected " + expected};
  return false;
}

bool ReadContext::Fail(const std::string& expected, const Json& got) {
  return Fail(expected + ", got " + DescribeJson(got));
}

std::string ReadContext::JsonPath() const {
  std::string out;
  for (const std::string& part : path_) out += "/" + part;
  return out;
}

ReadContext::Key::Key(ReadContext& ctx, std::string_view key) : ctx_(ctx) {
  ctx_.path_.push_back(EscapePointerToken(key));
}
ReadContext::Key::Key(ReadContext& ctx, std::size_t index) : ctx_(ctx) { ctx_.path_.push_back(std::to_string(index)); }
ReadContext::Key::~Key() { ctx_.path_.pop_back(); }

std::optional<Json> ReadContext::ParseFile(const std::filesystem::path& root, const std::string& relative,
                                           ContentError& error) {
  error = ContentError{relative, "", ""};
  if (!IsSafeRelativePath(relative)) {
    error.expected = "expected a path inside the content folder";
    return std::nullopt;
  }
  std::ifstream in(root / relative, std::ios::binary);
  if (!in) {
    error.expected = "cannot open the file (" + (root / relative).string() + ")";
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    // Turn the byte offset into a line and column a designer can find.
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error.expected = "expected valid JSON (line " + std::to_string(line) + ", column " + std::to_string(column) +
                     "): " + e.what();
    return std::nullopt;
  }
}

const Json* ReadContext::Resolve(const Json& value) {
  if (!value.is_object() || !value.contains("$include")) return &value;
  const Json& target = value["$include"];
  if (!target.is_string() || value.size() != 1) {
    Fail("an include written as {\"$include\": \"file.json\"} and nothing else", value);
    return nullptr;
  }
  const std::string relative = target.get<std::string>();
  auto cached = includes_.find(relative);
  if (cached == includes_.end()) {
    ContentError parseError;
    std::optional<Json> parsed = ParseFile(contentRoot_, relative, parseError);
    if (!parsed) {
      if (!error_) error_ = parseError;
      return nullptr;
    }
    cached = includes_.emplace(relative, std::make_unique<Json>(std::move(*parsed))).first;
  }
  return cached->second.get();
}

ReadContext::FileScope::FileScope(ReadContext& ctx, const Json& value) : ctx_(ctx), value_(&value) {
  if (!value.is_object() || !value.contains("$include")) return;
  value_ = ctx_.Resolve(value);
  if (!value_) return;
  switched_ = true;
  savedFile_ = std::move(ctx_.file_);
  savedPath_ = std::move(ctx_.path_);
  ctx_.file_ = value["$include"].get<std::string>();
  ctx_.path_.clear();
}

ReadContext::FileScope::~FileScope() {
  if (!switched_) return;
  ctx_.file_ = std::move(savedFile_);
  ctx_.path_ = std::move(savedPath_);
}

void ReadContext::Defer(std::function<bool(ReadContext&)> resolve) {
  deferred_.push_back({file_, path_, std::move(resolve)});
}

bool ReadContext::ResolveDeferred() {
  std::vector<Deferred> pending = std::move(deferred_);
  deferred_.clear();
  const std::string savedFile = file_;
  const std::vector<std::string> savedPath = path_;
  bool ok = true;
  for (Deferred& item : pending) {
    file_ = item.file;
    path_ = item.path;
    if (!item.resolve(*this)) {
      ok = false;
      break;
    }
  }
  file_ = savedFile;
  path_ = savedPath;
  return ok && !Failed();
}

bool ReadContext::AddId(const std::string& id, GameObject& object) {
  if (!ids_.emplace(id, &object).second) return Fail("an id used once in the file; \"" + id + "\" is used twice");
  return true;
}

GameObject* ReadContext::FindObject(std::string_view reference) const {
  if (reference.empty()) return nullptr;
  if (reference.front() == '@') return world_->FindTemplate(reference.substr(1));
  if (reference.front() == '#') {
    auto it = ids_.find(reference.substr(1));
    return it == ids_.end() ? nullptr : it->second;
  }
  const std::size_t slash = reference.find('/');
  const std::string_view rootName = reference.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* found = root->transform().Find(reference.substr(slash + 1))) return &found->gameObject();
  }
  return nullptr;
}

}  // namespace sk
