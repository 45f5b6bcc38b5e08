#include "platform/content/ContentLibrary.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"

#include <algorithm>
#include <memory>

namespace sk {

namespace {

constexpr const char* kSceneList = "scenes.json";
constexpr const char* kTemplateFolder = "templates";

const char* const kObjectKeys[] = {"name",  "id",       "tag",        "layer",    "active",
                                   "position", "rotation", "scale", "components", "children"};
const char* const kInstanceKeys[] = {"instance", "name", "id", "active", "position", "rotation", "scale"};

template <std::size_t N>
bool IsOneOf(const std::string& key, const char* const (&keys)[N]) {
  return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

template <std::size_t N>
std::string Join(const char* const (&keys)[N]) {
  std::string out;
  for (const char* k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

bool ReadTransform(const Json& object, Transform& transform, ReadContext& ctx) {
  if (object.contains("position")) {
    ReadContext::Key key(ctx, "position");
    Vector3 position;
    if (!ReadField(object["position"], position, ctx)) return false;
    transform.SetLocalPosition(position);
  }
  if (object.contains("rotation")) {
    ReadContext::Key key(ctx, "rotation");
    Quaternion rotation;
    if (!ReadField(object["rotation"], rotation, ctx)) return false;
    transform.SetLocalRotation(rotation);
  }
  if (object.contains("scale")) {
    ReadContext::Key key(ctx, "scale");
    const Json& scale = object["scale"];
    Vector3 value;
    if (scale.is_number()) {
      const float s = scale.get<float>();
      value = {s, s, s};
    } else if (!ReadField(scale, value, ctx)) {
      return false;
    }
    transform.SetLocalScale(value);
  }
  return true;
}

bool ReadString(const Json& object, const char* name, std::string& out, ReadContext& ctx) {
  ReadContext::Key key(ctx, name);
  return FieldCodec<std::string>::Read(object[name], out, ctx);
}

}  // namespace

ContentLibrary::ContentLibrary(const TypeRegistry& registry, std::filesystem::path root)
    : registry_(registry), root_(std::move(root)) {}

bool ContentLibrary::ReadComponents(const Json& list, GameObject& object, ReadContext& ctx) const {
  if (!list.is_array()) return ctx.Fail("an array of components", list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    ReadContext::Key index(ctx, i);
    ReadContext::FileScope scope(ctx, list[i]);
    if (!scope.value()) return false;
    const Json& entry = *scope.value();
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      return ctx.Fail("a component object with a \"type\" string", entry);
    const std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = registry_.Find(typeName);
    if (!type) {
      ReadContext::Key key(ctx, "type");
      return ctx.Fail("a known component type; '" + typeName + "' is not one (known: " + registry_.KnownNames() + ")");
    }
    if (!type->create) return ctx.Fail("a component type that content can create; '" + typeName + "' cannot be");
    Component& component = object.AddComponentOfType(*type);
    if (entry.contains("enabled")) {
      ReadContext::Key key(ctx, "enabled");
      auto* behaviour = dynamic_cast<Behaviour*>(&component);
      if (!behaviour) return ctx.Fail("no 'enabled' on " + typeName + ", which cannot be switched off");
      bool enabled = true;
      if (!FieldCodec<bool>::Read(entry["enabled"], enabled, ctx)) return false;
      behaviour->SetEnabled(enabled);
    }
    const FieldTable<Component>* fields = TypeRegistry::FieldsOf(*type);
    if (!fields->ReadObject(component, entry, ctx, {"type", "enabled"})) return false;
  }
  return true;
}

bool ContentLibrary::ReadObject(const Json& value, GameObject* parent, bool asTemplate, ReadContext& ctx,
                                GameObject*& out) const {
  ReadContext::FileScope scope(ctx, value);
  if (!scope.value()) return false;
  const Json& j = *scope.value();
  World& world = ctx.world();
  if (!j.is_object()) return ctx.Fail("an object with at least a \"name\"", j);

  if (j.contains("instance")) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!IsOneOf(it.key(), kInstanceKeys)) {
        ReadContext::Key key(ctx, it.key());
        return ctx.Fail("a key of a template instance (" + Join(kInstanceKeys) + ")");
      }
    std::string reference;
    if (!ReadString(j, "instance", reference, ctx)) return false;
    GameObject* original = reference.starts_with("@") ? world.FindTemplate(reference.substr(1)) : nullptr;
    if (!original) {
      ReadContext::Key key(ctx, "instance");
      return ctx.Fail("a loaded template written \"@Name\"; there is no template \"" + reference + "\"");
    }
    GameObject& copy = world.Instantiate(*original, parent ? &parent->transform() : nullptr);
    copy.SetName(original->name());
    out = &copy;
  } else {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!IsOneOf(it.key(), kObjectKeys)) {
        ReadContext::Key key(ctx, it.key());
        return ctx.Fail("a key of an object (" + Join(kObjectKeys) + "); '" + it.key() + "' is not one");
      }
    if (!j.contains("name")) return ctx.Fail("an object with a \"name\"");
    std::string name;
    if (!ReadString(j, "name", name, ctx)) return false;
    out = asTemplate && !parent ? &world.CreateTemplate(name)
                                : &world.CreateGameObject(name, parent ? &parent->transform() : nullptr);
  }
  GameObject& object = *out;
  if (!parent) ctx.AddRoot(object);

  if (j.contains("name") && j.contains("instance")) {
    std::string name;
    if (!ReadString(j, "name", name, ctx)) return false;
    object.SetName(name);
  }
  if (j.contains("id")) {
    std::string id;
    if (!ReadString(j, "id", id, ctx)) return false;
    ReadContext::Key key(ctx, "id");
    if (!ctx.AddId(id, object)) return false;
  }
  if (j.contains("tag")) {
    std::string tag;
    if (!ReadString(j, "tag", tag, ctx)) return false;
    object.SetTag(tag);
  }
  if (j.contains("layer")) {
    ReadContext::Key key(ctx, "layer");
    int layer = 0;
    if (!FieldCodec<int>::Read(j["layer"], layer, ctx)) return false;
    if (layer < 0 || layer > 31) return ctx.Fail("a layer from 0 to 31", j["layer"]);
    object.SetLayer(layer);
  }
  if (!ReadTransform(j, object.transform(), ctx)) return false;
  if (j.contains("components")) {
    ReadContext::Key key(ctx, "components");
    if (!ReadComponents(j["components"], object, ctx)) return false;
  }
  if (j.contains("children")) {
    ReadContext::Key key(ctx, "children");
    const Json& children = j["children"];
    if (!children.is_array()) return ctx.Fail("an array of child objects", children);
    for (std::size_t i = 0; i < children.size(); ++i) {
      ReadContext::Key index(ctx, i);
      GameObject* child = nullptr;
      if (!ReadObject(children[i], &object, asTemplate, ctx, child)) return false;
    }
  }
  if (j.contains("active")) {
    ReadContext::Key key(ctx, "active");
    bool active = true;
    if (!FieldCodec<bool>::Read(j["active"], active, ctx)) return false;
    object.SetActive(active);
  }
  return true;
}

std::optional<ContentError> ContentLibrary::LoadTemplates(World& world) {
  ContentError error;
  std::optional<Json> list = ReadContext::ParseFile(root_, kSceneList, error);
  if (!list) return error;
  if (!list->is_object() || !list->contains("scenes") || !(*list)["scenes"].is_array())
    return ContentError{kSceneList, "", "expected {\"scenes\": [\"scenes/first.json\", ...]}"};
  scenes_.clear();
  const Json& sceneFiles = (*list)["scenes"];
  for (std::size_t i = 0; i < sceneFiles.size(); ++i) {
    if (!sceneFiles[i].is_string())
      return ContentError{kSceneList, "/scenes/" + std::to_string(i), "expected a scene file name"};
    scenes_.push_back(sceneFiles[i].get<std::string>());
  }

  std::vector<std::string> files;
  std::error_code ec;
  const std::filesystem::path folder = root_ / kTemplateFolder;
  if (std::filesystem::is_directory(folder, ec)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        files.push_back(std::filesystem::relative(entry.path(), root_).generic_string());
  }
  std::sort(files.begin(), files.end());

  // Build all templates first: a template may refer to any other by "@Name".
  std::vector<std::unique_ptr<ReadContext>> contexts;
  std::vector<GameObject*> built;
  auto fail = [&](const ContentError& e) {
    for (GameObject* t : built)
      if (Ref<GameObject>(t)) world.DestroyImmediate(*t);
    return std::optional<ContentError>(e);
  };
  for (const std::string& file : files) {
    std::optional<Json> document = ReadContext::ParseFile(root_, file, error);
    if (!document) return fail(error);
    auto ctx = std::make_unique<ReadContext>(world, root_, file);
    GameObject* root = nullptr;
    if (!ReadObject(*document, nullptr, true, *ctx, root)) {
      if (root) built.push_back(root);
      return fail(*ctx->Error());
    }
    if (world.Templates().size() > 0 &&
        std::count_if(world.Templates().begin(), world.Templates().end(),
                      [&](const GameObject* t) { return t->name() == root->name(); }) > 1) {
      built.push_back(root);
      return fail(ContentError{file, "/name", "expected a template name used once; \"" + root->name() +
                                                  "\" is already a template"});
    }
    built.push_back(root);
    contexts.push_back(std::move(ctx));
  }
  for (auto& ctx : contexts)
    if (!ctx->ResolveDeferred()) return fail(*ctx->Error());
  return std::nullopt;
}

std::variant<ContentLibrary::ParsedScene, ContentError> ContentLibrary::ParseScene(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= SceneCount())
    return ContentError{kSceneList, "/scenes",
                        "expected a scene with build index " + std::to_string(buildIndex) + " (there are " +
                            std::to_string(SceneCount()) + ")"};
  const std::string& file = scenes_[static_cast<std::size_t>(buildIndex)];
  ContentError error;
  std::optional<Json> document = ReadContext::ParseFile(root_, file, error);
  if (!document) return error;
  return ParsedScene{buildIndex, file, std::move(*document)};
}

std::optional<ContentError> ContentLibrary::BuildScene(World& world, int buildIndex) const {
  auto parsed = ParseScene(buildIndex);
  if (auto* error = std::get_if<ContentError>(&parsed)) return *error;
  return BuildScene(world, std::get<ParsedScene>(parsed));
}

std::optional<ContentError> ContentLibrary::BuildScene(World& world, const ParsedScene& scene) const {
  ReadContext ctx(world, root_, scene.file);
  std::vector<Ref<GameObject>> built;
  bool ok = true;
  {
    World::ActivationBatch batch(world);
    const Json& document = scene.document;
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
      ok = ctx.Fail("a scene written as {\"objects\": [...]}", document);
    } else {
      ReadContext::Key key(ctx, "objects");
      const Json& objects = document["objects"];
      for (std::size_t i = 0; ok && i < objects.size(); ++i) {
        ReadContext::Key index(ctx, i);
        GameObject* root = nullptr;
        ok = ReadObject(objects[i], nullptr, false, ctx, root);
        if (root) built.emplace_back(root);
      }
    }
    ok = ok && ctx.ResolveDeferred();
    // Remove a half-built scene before the batch closes, so none of it comes to life.
    if (!ok)
      for (const Ref<GameObject>& ref : built)
        if (GameObject* object = ref.Get()) world.DestroyImmediate(*object);
  }
  if (!ok) return *ctx.Error();
  return std::nullopt;
}

std::filesystem::path FindContentRoot(const std::filesystem::path& executable) {
  std::error_code ec;
  const std::filesystem::path binary = std::filesystem::weakly_canonical(executable, ec);
  const std::filesystem::path candidates[] = {
      binary.parent_path().parent_path() / "share" / "sinkhole" / "content",
      SINKHOLE_INSTALL_CONTENT_DIR,
      SINKHOLE_SOURCE_CONTENT_DIR,
  };
  for (const auto& candidate : candidates)
    if (std::filesystem::is_regular_file(candidate / kSceneList, ec)) return candidate;
  return SINKHOLE_SOURCE_CONTENT_DIR;
}

}  // namespace sk
