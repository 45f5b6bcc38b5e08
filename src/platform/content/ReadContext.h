#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/JsonFwd.h"

namespace sk {

class GameObject;
class World;

// How deep content may nest: JSON values within one file, and objects within one tree (across
// includes and template instances). The readers recurse, so deeper content would overflow the
// stack instead of failing.
inline constexpr int kMaxJsonDepth = 128;
inline constexpr int kMaxObjectDepth = 64;
// Objects one load may make (all templates together, or one scene), instances counted whole: a
// few files that each include the next twice would otherwise ask for millions.
inline constexpr int kMaxObjectsPerLoad = 10000;

// State of one content read: where in which file we are (for error messages), the objects the
// file made (for references by path or id), and references waiting until every object exists.
class ReadContext {
 public:
  // Parsed content files by the name content gives them ("scenes/game/Hole.json").
  using ParsedFiles = std::map<std::string, std::shared_ptr<const Json>, std::less<>>;

  ReadContext(World& world, std::filesystem::path contentRoot, std::string file);
  ~ReadContext();
  ReadContext(const ReadContext&) = delete;
  ReadContext& operator=(const ReadContext&) = delete;

  World& world() const { return *world_; }

  // Records the first failure ("expected <what>") and returns false: `return ctx.Fail(...)`.
  bool Fail(const std::string& expected);
  bool Fail(const std::string& expected, const Json& got);
  bool Failed() const { return error_.has_value(); }
  const std::optional<ContentError>& Error() const { return error_; }

  // Scopes that extend the JSON path while a value is read.
  class Key {
   public:
    Key(ReadContext& ctx, std::string_view key);
    Key(ReadContext& ctx, std::size_t index);
    ~Key();
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

   private:
    ReadContext& ctx_;
  };

  // A value written as {"$include": "relative/file.json"} reads from that file instead (which
  // may itself be an include). While the scope lives, errors name the included file, its JSON
  // path and where it was included from. value() is null on failure.
  class FileScope {
   public:
    FileScope(ReadContext& ctx, const Json& value);
    ~FileScope();
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;
    const Json* value() const { return value_; }

   private:
    ReadContext& ctx_;
    const Json* value_;
    std::size_t outerIncludes_;
  };

  // Included files read beforehand (on a loader thread), by the name content gives them: an
  // include of one of them is not read again. Names missing here are read when met.
  void UseFilesRead(const ParsedFiles& files) { includes_.insert(files.begin(), files.end()); }

  // References are resolved after the whole file is built; the callback runs with the file and
  // JSON path of the place that asked.
  void Defer(std::function<bool(ReadContext&)> resolve);
  bool ResolveDeferred();

  // Counts objects about to be made against the load's budget; false (and failed) past it.
  bool CountObjects(int count);
  // Makes several reads (the templates, one file each) share one budget.
  void ShareObjectCount(int& count) { objectCount_ = &count; }

  void AddRoot(GameObject& object) { roots_.push_back(&object); }
  bool AddId(const std::string& id, GameObject& object);
  // "#id", "Root/Child/Leaf" (from the file's roots), or "@Template" (a loaded template).
  GameObject* FindObject(std::string_view reference) const;

  const std::string& file() const { return file_; }
  std::string JsonPath() const;
  const std::filesystem::path& contentRoot() const { return contentRoot_; }

  // Parses a content file (relative to the content root); errors name the file and position.
  static std::optional<Json> ParseFile(const std::filesystem::path& root, const std::string& relative,
                                       ContentError& error);
  // Parses a file that content names at `namedAt` (its file, JSON path, chain, and in `expected`
  // how it names it, e.g. `$include "x.json": `): a file that cannot be read is an error at that
  // place; one that cannot be parsed is an error in itself, included from there.
  static std::optional<Json> ParseNamedFile(const std::filesystem::path& root, const std::string& relative,
                                            const ContentError& namedAt, ContentError& error);

 private:
  // A place in the content: a file and a JSON path inside it.
  struct Place {
    std::string file;
    std::vector<std::string> path;
  };
  struct Deferred {
    Place place;
    std::vector<Place> includers;
    std::function<bool(ReadContext&)> resolve;
  };

  bool Report(std::string message);
  const Json* Enter(const Json& include);
  void Leave(std::size_t outerIncludes);
  std::vector<std::string> IncludeChain(bool withCurrent) const;

  World* world_;
  std::filesystem::path contentRoot_;
  std::string file_;
  std::vector<std::string> path_;
  std::vector<Place> includers_;  // the places that included the file being read, outermost first
  int ownObjectCount_ = 0;
  int* objectCount_ = &ownObjectCount_;
  std::optional<ContentError> error_;
  std::vector<Deferred> deferred_;
  std::vector<GameObject*> roots_;
  std::map<std::string, GameObject*, std::less<>> ids_;
  ParsedFiles includes_;
};

std::string DescribeJson(const Json& value);

}  // namespace sk
