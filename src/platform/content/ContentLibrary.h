#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/ReadContext.h"
#include "platform/core/Ref.h"

namespace sk {

class GameObject;
class TypeRegistry;
class World;

// The authored game on disk: `scenes.json` (the scenes by build index), every template under
// `templates/`, and whatever those include. Builds templates and scenes into a world.
class ContentLibrary {
 public:
  ContentLibrary(const TypeRegistry& registry, std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // Reads the scene list and builds every template (as inactive templates of the world).
  std::optional<ContentError> LoadTemplates(World& world);
  int SceneCount() const { return static_cast<int>(scenes_.size()); }

  // A scene file and every file it includes, read into memory: the part of a load that may run
  // on another thread.
  struct ParsedScene {
    int buildIndex = -1;
    std::string file;
    std::shared_ptr<const Json> document;
    ReadContext::ParsedFiles included;
  };
  // Told after each file read, with the files read and the files known so far (more become
  // known as their includers are read).
  using ReadProgress = std::function<void(int read, int known)>;
  std::variant<ParsedScene, ContentError> ParseScene(int buildIndex, const ReadProgress& progress = {}) const;
  // Creates the scene's objects in one activation batch: Awake and OnEnable run once every
  // object exists and every reference is set. On failure nothing of the scene is left.
  std::optional<ContentError> BuildScene(World& world, const ParsedScene& scene) const;
  std::optional<ContentError> BuildScene(World& world, int buildIndex) const;

 private:
  bool ReadSceneList(const Json& value, ReadContext& ctx);
  std::vector<std::string> TemplateFiles() const;
  bool ReadScene(const Json& value, ReadContext& ctx, std::vector<Ref<GameObject>>& built) const;
  // `depth` counts the object's level in its tree, 1 for a root.
  bool ReadObject(const Json& value, GameObject* parent, bool asTemplate, int depth, ReadContext& ctx,
                  GameObject*& out) const;
  bool ReadComponents(const Json& value, GameObject& object, ReadContext& ctx) const;

  const TypeRegistry& registry_;
  std::filesystem::path root_;
  std::vector<std::string> scenes_;
};

// Where the content folder is: an explicit override, else next to the executable's install
// prefix, else the source tree it was built from.
std::filesystem::path FindContentRoot(const std::filesystem::path& executable);

}  // namespace sk
