/*
 * Loads content files, follows their includes and keeps track of where reading stands, so that an
 * error names its file, JSON path and chain of includers. Key and FileScope move that place
 * forward and restore it on destruction, so they must nest strictly as locals. The first error
 * recorded is kept, and failing calls return false or null for the caller to pass up. References
 * are queued with Defer during reading and run by ResolveDeferred, which has to come after the
 * objects and ids they name are registered.
 */
#include "platform/content/ReadContext.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/World.h"

namespace sk {

namespace {

// nlohmann's id for a number the parser cannot hold as a double.
constexpr int kNumberOverflow = 406;

// Escapes a key as JSON Pointer requires, so that a slash inside it is not taken for a separator:
// `a/b~c` becomes `a~1b~0c`. Working one character at a time keeps an added `~` from being escaped
// again.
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

// Expects parts that are already escaped. An empty path gives an empty string, which is the
// pointer to the whole document.
std::string PointerOf(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& part : path) out += "/" + part;
  return out;
}

// Content may only name files inside the content folder.
bool IsSafeRelativePath(const std::string& relative) {
  const std::filesystem::path path(relative);
  if (relative.empty() || path.is_absolute()) return false;
  // Whole parts are compared, so `a..b.json` passes, while `ui/../menu.json` is refused even
  // though it would stay inside the folder.
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

// Reads a content file's text; returns why not when it cannot.
std::optional<std::string> ReadText(const std::filesystem::path& root, const std::string& relative, std::string& text) {
  if (!IsSafeRelativePath(relative)) return "expected a path inside the content folder";
  const std::filesystem::path file = root / relative;
  std::error_code ec;
  // On some platforms a directory opens as a stream and then yields no text, which would surface
  // as a JSON error. A missing file passes this test and is reported by the failed open below.
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
    return "cannot open the file (" + file.string() + " is not a file)";
  // Binary mode keeps the bytes as they are on disk, so the parser's offsets match the file.
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open the file (" + file.string() + ")";
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return std::nullopt;
}

std::string LineAndColumn(const std::string& text, std::size_t byte) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the document with nlohmann's own builder while keeping the JSON path of the value
// being parsed, so that a number out of range or a nesting too deep is named where it is.
// The parser itself loops; what reads the document afterwards recurses, hence the depth bound.
class PathTrackingSax {
 public:
  explicit PathTrackingSax(Json& out) : dom_(out, false) {}

  bool null() { return Done(dom_.null()); }
  bool boolean(bool v) { return Done(dom_.boolean(v)); }
  bool number_integer(Json::number_integer_t v) { return Done(dom_.number_integer(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Done(dom_.number_unsigned(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return Done(dom_.number_float(v, s)); }
  bool string(Json::string_t& v) { return Done(dom_.string(v)); }
  bool binary(Json::binary_t& v) { return Done(dom_.binary(v)); }
  // Open comes first so that a level past the bound is refused before the builder sees it. The
  // parent's index does not move yet: paths inside this value still need it.
  bool start_object(std::size_t n) { return Open(true) && dom_.start_object(n); }
  bool key(Json::string_t& k) {
    levels_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() {
    // The closed level is popped before Done, which then advances the index of the array around
    // it.
    levels_.pop_back();
    return Done(dom_.end_object());
  }
  bool start_array(std::size_t n) { return Open(false) && dom_.start_array(n); }
  bool end_array() {
    levels_.pop_back();
    return Done(dom_.end_array());
  }
  // Copies what it needs, since the arguments need not outlive the call. Returning false makes the
  // parser stop, and levels_ still points at the value that failed.
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    failure_ = Failure{position, token, e.id, e.what()};
    return false;
  }

  struct Failure {
    std::size_t position = 0;
    std::string token;
    int id = 0;
    std::string what;
  };
  const std::optional<Failure>& failure() const { return failure_; }
  bool tooDeep() const { return tooDeep_; }
  std::vector<std::string> Path() const {
    std::vector<std::string> path;
    // An object level contributes its latest key and an array level the index of the element being
    // parsed.
    for (const Level& level : levels_)
      path.push_back(level.object ? EscapePointerToken(level.key) : std::to_string(level.index));
    return path;
  }

 private:
  struct Level {
    bool object;
    std::string key;
    std::size_t index = 0;
  };
  bool Open(bool object) {
    // With a bound of 2, `[[1]]` passes, and the third bracket of `[[[` is refused at path /0/0.
    if (levels_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      tooDeep_ = true;
      return false;
    }
    levels_.push_back({object, "", 0});
    return true;
  }
  // Called once a value is complete. In `[1, [2, 3]]` the outer index is 1 after the first element
  // and the inner one is 1 after the 2, so the 3 is at /1/1. Objects are skipped because their key
  // already names the place.
  bool Done(bool ok) {
    if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
    return ok;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::vector<Level> levels_;
  std::optional<Failure> failure_;
  bool tooDeep_ = false;
};

// Parses a file's text; on failure fills `error` (whose file is already set) and returns null.
std::optional<Json> ParseText(const std::string& text, ContentError& error) {
  Json document;
  PathTrackingSax sax(document);
  bool ok = false;
  // Exceptions from the builder or an allocation end here as an ordinary content error.
  try {
    ok = Json::sax_parse(text, &sax);
  } catch (const std::exception& e) {
    error.expected = std::string("expected JSON that can be read: ") + e.what();
    return std::nullopt;
  }
  if (ok) return document;
  // A refused level stops the parser without a call to parse_error, so failure() is empty in this
  // case and only the flag tells the reason.
  if (sax.tooDeep()) {
    error.jsonPath = PointerOf(sax.Path());
    error.expected = "expected values nested at most " + std::to_string(kMaxJsonDepth) + " deep";
  } else if (const auto& failure = sax.failure(); failure && failure->id == kNumberOverflow) {
    error.jsonPath = PointerOf(sax.Path());
    error.expected = "expected a number within the range of a double, got " + failure->token + " (" +
                     LineAndColumn(text, failure->position) + ")";
  } else if (failure) {
    // Turn the byte offset into a line and column a designer can find.
    error.expected = "expected valid JSON (" + LineAndColumn(text, failure->position) + "): " + failure->what;
  } else {
    error.expected = "expected valid JSON";
  }
  return std::nullopt;
}

}  // namespace

// Objects and arrays are named by kind alone, which keeps a whole subtree out of an error message.
std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "the string \"" + value.get<std::string>() + "\"";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "the integer " + value.dump();
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    default:
      return "an unreadable value";
  }
}

ReadContext::ReadContext(World& world, std::filesystem::path contentRoot, std::string file)
    : world_(&world), contentRoot_(std::move(contentRoot)), file_(std::move(file)) {}

ReadContext::~ReadContext() = default;

bool ReadContext::Report(std::string message) {
  // Later failures, such as those met while callers unwind, do not replace the first, which is
  // closest to the cause.
  if (!error_) error_ = ContentError{file_, JsonPath(), std::move(message), IncludeChain(false)};
  return false;
}

bool ReadContext::Fail(const std::string& expected) { return Report("expected " + expected); }

// Given a 3 where a boolean belongs, the message reads "expected a boolean, got the integer 3".
bool ReadContext::Fail(const std::string& expected, const Json& got) {
  return Fail(expected + ", got " + DescribeJson(got));
}

std::string ReadContext::JsonPath() const { return PointerOf(path_); }

std::vector<std::string> ReadContext::IncludeChain(bool withCurrent) const {
  std::vector<std::string> chain;
  if (withCurrent) chain.push_back(file_ + ": " + (path_.empty() ? "/" : PointerOf(path_)));
  // Walks backwards so that the nearest includer comes first and the outermost file last.
  for (auto it = includers_.rbegin(); it != includers_.rend(); ++it)
    chain.push_back(it->file + ": " + (it->path.empty() ? "/" : PointerOf(it->path)));
  return chain;
}

ReadContext::Key::Key(ReadContext& ctx, std::string_view key) : ctx_(ctx) {
  ctx_.path_.push_back(EscapePointerToken(key));
}
ReadContext::Key::Key(ReadContext& ctx, std::size_t index) : ctx_(ctx) { ctx_.path_.push_back(std::to_string(index)); }
ReadContext::Key::~Key() { ctx_.path_.pop_back(); }

std::optional<Json> ReadContext::ParseFile(const std::filesystem::path& root, const std::string& relative,
                                           ContentError& error) {
  // `error` is overwritten even when the parse succeeds, so callers must judge by the returned
  // value.
  error = ContentError{relative, "", ""};
  std::string text;
  if (std::optional<std::string> whyNot = ReadText(root, relative, text)) {
    error.expected = *whyNot;
    return std::nullopt;
  }
  return ParseText(text, error);
}

std::optional<Json> ReadContext::ParseNamedFile(const std::filesystem::path& root, const std::string& relative,
                                                const ContentError& namedAt, ContentError& error) {
  std::string text;
  if (std::optional<std::string> whyNot = ReadText(root, relative, text)) {
    // A file that cannot be read is the fault of the place that names it, so the error points
    // there, and the reason is appended to the text the caller put in `expected`.
    error = namedAt;
    error.expected += *whyNot;
    return std::nullopt;
  }
  // Once the text is read, errors belong to the named file itself. The naming place heads its
  // include chain, followed by that place's own includers.
  error = ContentError{relative, "", "", {namedAt.file + ": " + (namedAt.jsonPath.empty() ? "/" : namedAt.jsonPath)}};
  error.includedFrom.insert(error.includedFrom.end(), namedAt.includedFrom.begin(), namedAt.includedFrom.end());
  return ParseText(text, error);
}

const Json* ReadContext::Enter(const Json& include) {
  const Json& target = include["$include"];
  if (!target.is_string() || include.size() != 1) {
    Fail("an include written as {\"$include\": \"file.json\"} and nothing else", include);
    return nullptr;
  }
  const std::string relative = target.get<std::string>();
  const std::string what = "$include \"" + relative + "\": ";
  // Only files still open count, so including one file twice side by side is allowed.
  const bool cycle = relative == file_ || std::any_of(includers_.begin(), includers_.end(),
                                                      [&](const Place& p) { return p.file == relative; });
  if (cycle) {
    std::string chain;
    for (const Place& p : includers_) chain += p.file + " -> ";
    Report(what + "expected an include that does not lead back into itself: " + chain + file_ + " -> " + relative);
    return nullptr;
  }
  // A file is parsed once per context, and further includes of it share the document.
  auto cached = includes_.find(relative);
  if (cached == includes_.end()) {
    ContentError error;
    std::optional<Json> parsed =
        ParseNamedFile(contentRoot_, relative, ContentError{file_, JsonPath(), what, IncludeChain(false)}, error);
    if (!parsed) {
      // Set directly rather than through Report, because the error may already carry the place of
      // the included file instead of the current one.
      if (!error_) error_ = std::move(error);
      return nullptr;
    }
    cached = includes_.emplace(relative, std::make_shared<const Json>(std::move(*parsed))).first;
  }
  // Nothing above this changes the place, so a failed Enter needs no undoing. The path starts
  // afresh because it is relative to the new file.
  includers_.push_back({std::move(file_), std::move(path_)});
  file_ = relative;
  path_.clear();
  // The shared pointer in includes_ owns the document, so this address stays good as more files
  // are added.
  return cached->second.get();
}

// May close several files at once: if A includes B and B is nothing but an include of C, both
// entries are popped and the place is back in A.
void ReadContext::Leave(std::size_t outerIncludes) {
  while (includers_.size() > outerIncludes) {
    file_ = std::move(includers_.back().file);
    path_ = std::move(includers_.back().path);
    includers_.pop_back();
  }
}

// The depth is noted before any include is entered, so the destructor unwinds exactly what this
// scope opened, even if a later link in a chain of includes fails. value() is null after a
// failure.
ReadContext::FileScope::FileScope(ReadContext& ctx, const Json& value)
    : ctx_(ctx), value_(&value), outerIncludes_(ctx.includers_.size()) {
  while (value_ && value_->is_object() && value_->contains("$include")) value_ = ctx_.Enter(*value_);
}

ReadContext::FileScope::~FileScope() { ctx_.Leave(outerIncludes_); }

void ReadContext::Defer(std::function<bool(ReadContext&)> resolve) {
  // Copies the place and its includers, so that a reference failing later is still reported where
  // it was written.
  deferred_.push_back({{file_, path_}, includers_, std::move(resolve)});
}

bool ReadContext::ResolveDeferred() {
  // The list is taken out first, so a callback that defers more work cannot disturb the loop over
  // it.
  std::vector<Deferred> pending = std::move(deferred_);
  deferred_.clear();
  const Place saved{file_, path_};
  const std::vector<Place> savedIncluders = includers_;
  bool ok = true;
  for (Deferred& item : pending) {
    file_ = item.place.file;
    path_ = item.place.path;
    includers_ = item.includers;
    if (!item.resolve(*this)) {
      ok = false;
      break;
    }
  }
  // The caller's place is restored after a failure too, since its open Key and FileScope objects
  // will still unwind it.
  file_ = saved.file;
  path_ = saved.path;
  includers_ = savedIncluders;
  // An error recorded earlier also counts, even if each callback returned true.
  return ok && !Failed();
}

bool ReadContext::CountObjects(int count) {
  *objectCount_ += count;
  // The total is raised before the check, and exactly kMaxObjectsPerLoad objects are still
  // accepted.
  if (*objectCount_ <= kMaxObjectsPerLoad) return true;
  return Fail("at most " + std::to_string(kMaxObjectsPerLoad) +
              " objects in one load (the templates together, or one scene)");
}

bool ReadContext::AddId(const std::string& id, GameObject& object) {
  // emplace does not overwrite, so the first object keeps the id.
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
  // `Canvas/Panel/Title` looks for a root named `Canvas` and then for `Panel/Title` below it. If
  // that root lacks the child, the search goes on to later roots of the same name.
  for (GameObject* root : roots_) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* found = root->transform().Find(reference.substr(slash + 1))) return &found->gameObject();
  }
  return nullptr;
}

}  // namespace sk
