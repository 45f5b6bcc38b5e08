/*
 * Loads templates and scenes from JSON into a World. LoadTemplates reads the scene list first,
 * which gives scenes their build indexes, then builds the templates that scene objects can
 * instantiate by "@Name". A scene is loaded in two steps: ParseScene reads the files without
 * touching a World, and BuildScene creates the objects. Both kinds of content go through
 * ReadObject, which recurses into children, and references are resolved only after the objects
 * they may name exist. Errors are collected in a ReadContext, and a failed load destroys the roots
 * it had built.
 */
#include "platform/content/ContentLibrary.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/content/BasedDocument.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/IncludedFiles.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"

namespace sk {

namespace {

constexpr const char* kSceneList = "scenes.json";
constexpr const char* kTemplateFolder = "templates";

const char* const kObjectKeys[] = {"name",     "id",       "tag",   "layer",      "active",
                                   "position", "rotation", "scale", "components", "children"};
// An instance may change only these. Tag, layer, components and children are refused here, so the
// later steps of ReadObject that read them apply to plain objects alone.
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

// Beyond this Bullet loses its precision; nothing in a scene is that far out.
constexpr float kMaxPosition = 1e5f;
// A huge scale fills the world. 0 is authored (things that grow in), so it stays allowed.
constexpr float kMaxScale = 1e4f;

// Each part of `value` finite and within [min, max]; `indexed`: the failure names the part.
bool InRange(const Vector3& value, float min, float max, const char* what, bool indexed, ReadContext& ctx) {
  const float parts[] = {value.x, value.y, value.z};
  // Stops at the first part that is out of range. The index key lives until Fail returns, so a bad
  // y is reported at /position/1.
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::isfinite(parts[i]) && parts[i] >= min && parts[i] <= max) continue;
    std::optional<ReadContext::Key> index;
    if (indexed) index.emplace(ctx, i);
    return ctx.Fail(std::string(what) + " from " + ContentNumber(min) + " to " + ContentNumber(max) + ", got " +
                    ContentNumber(parts[i]));
  }
  return true;
}

// A key that is absent leaves that part of the transform as it was. Each value is checked before
// it is set, so an out-of-range one never reaches the transform.
bool ReadTransform(const Json& object, Transform& transform, ReadContext& ctx) {
  if (object.contains("position")) {
    ReadContext::Key key(ctx, "position");
    Vector3 position;
    if (!ReadField(object["position"], position, ctx)) return false;
    if (!InRange(position, -kMaxPosition, kMaxPosition, "a coordinate", true, ctx)) return false;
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
    // Opened here because the kind of the value decides how it is read: a number such as 1.3
    // becomes the scale (1.3, 1.3, 1.3), anything else is read as a vector.
    ReadContext::FileScope scope(ctx, object["scale"]);
    if (!scope.value()) return false;
    const Json& scale = *scope.value();
    Vector3 value;
    if (scale.is_number()) {
      float s = 0;
      if (!ReadField(scale, s, ctx)) return false;
      value = {s, s, s};
    } else if (!ReadField(scale, value, ctx)) {
      return false;
    }
    // A single number has no parts in the file, so its failure is reported at /scale itself and
    // not at /scale/0.
    if (!InRange(value, -kMaxScale, kMaxScale, "a scale", !scale.is_number(), ctx)) return false;
    transform.SetLocalScale(value);
  }
  return true;
}

// The key must exist in object, since looking up a missing key in a const Json is undefined;
// callers test contains first. The path key ends on return, so a caller that rejects the value
// afterwards opens its own.
template <class M>
bool ReadKey(const Json& object, const char* name, M& out, ReadContext& ctx) {
  ReadContext::Key key(ctx, name);
  return ReadField(object[name], out, ctx);
}

// Levels of objects from `transform` down to its deepest descendant, itself included.
int TreeHeight(const Transform& transform) {
  // A transform without children has height 1.
  int below = 0;
  for (const Transform* child : transform.children()) below = std::max(below, TreeHeight(*child));
  return below + 1;
}

int TreeSize(const Transform& transform) {
  int size = 1;
  for (const Transform* child : transform.children()) size += TreeSize(*child);
  return size;
}

// Anything a read throws (an allocation, a library's conversion) becomes a content error at
// the place being read, so that it never unwinds into the frame loop.
template <class Read>
bool Guarded(ReadContext& ctx, Read&& read) {
  // Only exceptions derived from std::exception are turned into errors; a read that returns false
  // has already recorded its own.
  try {
    return read();
  } catch (const std::exception& e) {
    return ctx.Fail(std::string("content that can be read (") + e.what() + ")");
  }
}

}  // namespace

ContentLibrary::ContentLibrary(const TypeRegistry& registry, std::filesystem::path root)
    : registry_(registry), root_(std::move(root)) {}

// Adds the components in the order of the list. On failure those already added stay on the object;
// whoever called for the root object destroys it.
bool ContentLibrary::ReadComponents(const Json& value, GameObject& object, ReadContext& ctx) const {
  ReadContext::FileScope listScope(ctx, value);
  if (!listScope.value()) return false;
  const Json& list = *listScope.value();
  if (!list.is_array()) return ctx.Fail("an array of components", list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    ReadContext::Key index(ctx, i);
    ReadContext::FileScope scope(ctx, list[i]);
    if (!scope.value()) return false;
    const Json& entry = *scope.value();
    if (!entry.is_object() || !entry.contains("type"))
      return ctx.Fail("a component object with a \"type\" string", entry);
    std::string typeName;
    if (!ReadKey(entry, "type", typeName, ctx)) return false;
    const TypeInfo* type = registry_.Find(typeName);
    if (!type) {
      ReadContext::Key key(ctx, "type");
      return ctx.Fail("a known component type; '" + typeName + "' is not one (known: " + registry_.KnownNames() + ")");
    }
    if (!type->create) return ctx.Fail("a component type that content can create; '" + typeName + "' cannot be");
    Component& component = object.AddComponentOfType(*type);
    if (entry.contains("enabled")) {
      // Only a Behaviour can be switched off, so "enabled" on another component is an error
      // instead of being ignored.
      auto* behaviour = dynamic_cast<Behaviour*>(&component);
      if (!behaviour) {
        ReadContext::Key key(ctx, "enabled");
        return ctx.Fail("no 'enabled' on " + typeName + ", which cannot be switched off");
      }
      bool enabled = true;
      if (!ReadKey(entry, "enabled", enabled, ctx)) return false;
      behaviour->SetEnabled(enabled);
    }
    const FieldTable<Component>* fields = TypeRegistry::FieldsOf(*type);
    // The two names passed along were handled above and are not fields of the component.
    if (!fields->ReadObject(component, entry, ctx, {"type", "enabled"})) return false;
  }
  return true;
}

// Sets out as soon as the object exists, even if a later key fails and the result is false.
// Callers rely on this: they record a root that is not null before they look at the result, so
// that it can be destroyed. Depth is 1 for a root and grows by one for each level of children.
bool ContentLibrary::ReadObject(const Json& value, GameObject* parent, bool asTemplate, int depth, ReadContext& ctx,
                                GameObject*& out) const {
  if (depth > kMaxObjectDepth) return ctx.Fail("objects nested at most " + std::to_string(kMaxObjectDepth) + " deep");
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
    if (!ReadKey(j, "instance", reference, ctx)) return false;
    // A reference without "@" is treated like an unknown template. While templates are still being
    // loaded, one can instantiate only those created before it, so the sorted file order matters
    // here, unlike for references that are resolved later.
    GameObject* original = reference.starts_with("@") ? world.FindTemplate(reference.substr(1)) : nullptr;
    if (!original) {
      ReadContext::Key key(ctx, "instance");
      return ctx.Fail("a loaded template written \"@Name\"; there is no template \"" + reference + "\"");
    }
    // Templates placed inside templates could otherwise stack up past what the readers can walk.
    if (depth - 1 + TreeHeight(original->transform()) > kMaxObjectDepth) {
      ReadContext::Key key(ctx, "instance");
      return ctx.Fail("objects nested at most " + std::to_string(kMaxObjectDepth) + " deep; \"" + reference + "\" is " +
                      std::to_string(TreeHeight(original->transform())) + " deep itself");
    }
    // Counts the template's whole tree before copying it, so that the limit stops the load before
    // the objects are made. A plain object counts as 1, and its children count themselves.
    if (!ctx.CountObjects(TreeSize(original->transform()))) return false;
    GameObject& copy = world.Instantiate(*original, parent ? &parent->transform() : nullptr);
    // The copy carries the template's own name unless the instance gives one, which is applied
    // below.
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
    if (!ReadKey(j, "name", name, ctx)) return false;
    if (!ctx.CountObjects(1)) return false;
    // Only the root of a template file is registered as a template; its children are ordinary
    // objects below it.
    out = asTemplate && !parent ? &world.CreateTemplate(name)
                                : &world.CreateGameObject(name, parent ? &parent->transform() : nullptr);
  }
  GameObject& object = *out;
  if (!parent) ctx.AddRoot(object);

  // A plain object received its name when it was created; this is the override for an instance.
  if (j.contains("name") && j.contains("instance")) {
    std::string name;
    if (!ReadKey(j, "name", name, ctx)) return false;
    object.SetName(name);
  }
  if (j.contains("id")) {
    std::string id;
    if (!ReadKey(j, "id", id, ctx)) return false;
    ReadContext::Key key(ctx, "id");
    if (!ctx.AddId(id, object)) return false;
  }
  if (j.contains("tag")) {
    std::string tag;
    if (!ReadKey(j, "tag", tag, ctx)) return false;
    object.SetTag(tag);
  }
  if (j.contains("layer")) {
    int layer = 0;
    if (!ReadKey(j, "layer", layer, ctx)) return false;
    if (layer < 0 || layer > 31) {
      ReadContext::Key key(ctx, "layer");
      return ctx.Fail("a layer from 0 to 31, got " + std::to_string(layer));
    }
    object.SetLayer(layer);
  }
  if (!ReadTransform(j, object.transform(), ctx)) return false;
  if (j.contains("components")) {
    ReadContext::Key key(ctx, "components");
    if (!ReadComponents(j["components"], object, ctx)) return false;
  }
  if (j.contains("children")) {
    ReadContext::Key key(ctx, "children");
    ReadContext::FileScope childrenScope(ctx, j["children"]);
    if (!childrenScope.value()) return false;
    const Json& children = *childrenScope.value();
    if (!children.is_array()) return ctx.Fail("an array of child objects", children);
    for (std::size_t i = 0; i < children.size(); ++i) {
      ReadContext::Key index(ctx, i);
      GameObject* child = nullptr;
      // A child is not handed to the caller: only roots are recorded for clean-up.
      if (!ReadObject(children[i], &object, asTemplate, depth + 1, ctx, child)) return false;
    }
  }
  // Applied last, when the components and children are in place.
  if (j.contains("active")) {
    bool active = true;
    if (!ReadKey(j, "active", active, ctx)) return false;
    object.SetActive(active);
  }
  return true;
}

// The position of a path in "scenes" is its build index, so reordering the list changes which
// scene an index loads.
bool ContentLibrary::ReadSceneList(const Json& value, ReadContext& ctx) {
  ReadContext::FileScope scope(ctx, value);
  if (!scope.value()) return false;
  const Json& list = *scope.value();
  if (!list.is_object() || !list.contains("scenes"))
    return ctx.Fail("{\"scenes\": [\"scenes/first.json\", ...]}", list);
  return ReadKey(list, "scenes", scenes_, ctx);
}

std::vector<std::string> ContentLibrary::TemplateFiles() const {
  std::vector<std::string> files;
  std::error_code ec;
  const std::filesystem::path folder = root_ / kTemplateFolder;
  if (!std::filesystem::is_directory(folder, ec)) return files;
  // An unreadable folder is skipped rather than thrown about: what it holds cannot be loaded.
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Separate from ec, so an entry whose type cannot be read is skipped without ending the walk.
    std::error_code typeError;
    if (it->is_regular_file(typeError) && it->path().extension() == ".json")
      files.push_back(it->path().lexically_relative(root_).generic_string());
  }
  // Directory iteration has no defined order; sorting gives the same load order, and so the same
  // first error, on each machine.
  std::sort(files.begin(), files.end());
  return files;
}

// Works in two passes: build the templates of all files, then resolve their references. The first
// error ends the load, and fail destroys what this call has built so far.
std::optional<ContentError> ContentLibrary::LoadTemplates(World& world) {
  ContentError error;
  std::optional<Json> list = ReadContext::ParseFile(root_, kSceneList, error);
  if (!list) return error;
  scenes_.clear();
  ReadContext listContext(world, root_, kSceneList);
  if (!Guarded(listContext, [&] { return ReadSceneList(*list, listContext); })) {
    // A list that failed to read must not leave some scenes behind, or SceneCount would offer
    // them.
    scenes_.clear();
    return *listContext.Error();
  }

  // Build all templates first: a template may refer to any other by "@Name".
  std::vector<std::unique_ptr<ReadContext>> contexts;
  std::vector<GameObject*> built;
  // One counter shared by the contexts of all template files, so the limit on objects applies to
  // them together.
  int objects = 0;
  auto fail = [&](const ContentError& e) {
    for (GameObject* t : built)
      if (Ref<GameObject>(t)) world.DestroyImmediate(*t);
    return std::optional<ContentError>(e);
  };
  std::vector<BasedDocument> documents;
  for (const std::string& file : TemplateFiles()) {
    std::optional<Json> text = ReadContext::ParseFile(root_, file, error);
    if (!text) return fail(error);
    auto based = BasedDocument::Merge(root_, file, std::move(*text));
    if (auto* baseError = std::get_if<ContentError>(&based)) return fail(*baseError);
    // This reference is good only until the next emplace_back, which may move the documents; the
    // second pass goes through the vector again.
    const BasedDocument& document = documents.emplace_back(std::move(std::get<BasedDocument>(based)));
    auto ctx = std::make_unique<ReadContext>(world, root_, file);
    ctx->ShareObjectCount(objects);
    GameObject* root = nullptr;
    // Errors from here on speak of the merged document, so they pass through Locate to name the
    // file that wrote the value.
    if (!Guarded(*ctx, [&] { return ReadObject(document.merged(), nullptr, true, 1, *ctx, root); })) {
      if (root) built.push_back(root);
      return fail(document.Locate(*ctx->Error()));
    }
    // The new template is already in the world's list and matches itself, so a name is taken only
    // when the count is above 1.
    if (world.Templates().size() > 0 &&
        std::count_if(world.Templates().begin(), world.Templates().end(),
                      [&](const GameObject* t) { return t->name() == root->name(); }) > 1) {
      // Recorded before failing, so that fail destroys the duplicate as well.
      built.push_back(root);
      return fail(document.Locate(ContentError{
          file, "/name", "expected a template name used once; \"" + root->name() + "\" is already a template"}));
    }
    built.push_back(root);
    contexts.push_back(std::move(ctx));
  }
  // Each failure above returns at once, so both vectors hold one entry per file in the same order
  // and contexts[i] belongs to documents[i].
  for (std::size_t i = 0; i < contexts.size(); ++i)
    if (!Guarded(*contexts[i], [&] { return contexts[i]->ResolveDeferred(); }))
      return fail(documents[i].Locate(*contexts[i]->Error()));
  return std::nullopt;
}

// Reads the scene file and the files it includes, directly or through others, into memory. It is
// const and takes no World, which lets it run away from the frame loop; an index out of range is
// reported against the scene list.
std::variant<ContentLibrary::ParsedScene, ContentError> ContentLibrary::ParseScene(int buildIndex,
                                                                                   const ReadProgress& progress) const {
  if (buildIndex < 0 || buildIndex >= SceneCount())
    return ContentError{kSceneList, "/scenes",
                        "expected a scene with build index " + std::to_string(buildIndex) + " (there are " +
                            std::to_string(SceneCount()) + ")"};
  const std::string& file = scenes_[static_cast<std::size_t>(buildIndex)];
  ContentError error;
  try {
    std::optional<Json> document = ReadContext::ParseFile(root_, file, error);
    if (!document) return error;
    ParsedScene scene{buildIndex, file, std::make_shared<const Json>(std::move(*document)), {}};
    // Starts with the scene itself, at index 0, which is why the loop begins at 1.
    std::vector<std::string> known{file};
    AddIncludedFiles(*scene.document, known);
    if (progress) progress(1, static_cast<int>(known.size()));
    // known grows while the loop runs, so it is walked by index. If the scene includes A and B,
    // and A includes C, the list becomes scene, A, B, C.
    for (std::size_t next = 1; next < known.size(); ++next) {
      // A file that cannot be read or parsed is left out: the build meets it where it is
      // included and reports it there, with the chain of includes that led to it.
      ContentError ignored;
      if (std::optional<Json> text = ReadContext::ParseFile(root_, known[next], ignored)) {
        auto& included = scene.included[known[next]] = std::make_shared<const Json>(std::move(*text));
        AddIncludedFiles(*included, known);
      }
      // Reported for a file that failed too, so the count still reaches the total. The total may
      // rise between calls: 1 of 3, then 2 of 4 once A has named C.
      if (progress) progress(static_cast<int>(next + 1), static_cast<int>(known.size()));
    }
    return scene;
  } catch (const std::exception& e) {
    // Runs on a loader thread too: nothing may escape from here into the frame that waits.
    return ContentError{file, "", std::string("expected a file that can be read (") + e.what() + ")"};
  }
}

std::optional<ContentError> ContentLibrary::BuildScene(World& world, int buildIndex) const {
  auto parsed = ParseScene(buildIndex);
  if (auto* error = std::get_if<ContentError>(&parsed)) return *error;
  return BuildScene(world, std::get<ParsedScene>(parsed));
}

// Appends each root to built, including one whose reading failed halfway, so the caller can
// destroy whatever was made.
bool ContentLibrary::ReadScene(const Json& value, ReadContext& ctx, std::vector<Ref<GameObject>>& built) const {
  ReadContext::FileScope scope(ctx, value);
  if (!scope.value()) return false;
  const Json& document = *scope.value();
  if (!document.is_object() || !document.contains("objects"))
    return ctx.Fail("a scene written as {\"objects\": [...]}", document);
  ReadContext::Key key(ctx, "objects");
  ReadContext::FileScope objectsScope(ctx, document["objects"]);
  if (!objectsScope.value()) return false;
  const Json& objects = *objectsScope.value();
  if (!objects.is_array()) return ctx.Fail("an array of objects", objects);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    ReadContext::Key index(ctx, i);
    GameObject* root = nullptr;
    const bool ok = ReadObject(objects[i], nullptr, false, 1, ctx, root);
    if (root) built.emplace_back(root);
    if (!ok) return false;
  }
  return true;
}

// Builds from the files already parsed, then runs the registered scene checks on the roots.
// Reading, resolving references and checking all happen inside the activation batch, so a scene
// that fails a check is removed before its objects start.
std::optional<ContentError> ContentLibrary::BuildScene(World& world, const ParsedScene& scene) const {
  ReadContext ctx(world, root_, scene.file);
  ctx.UseFilesRead(scene.included);
  std::vector<Ref<GameObject>> built;
  bool ok = true;
  {
    World::ActivationBatch batch(world);
    ok = Guarded(ctx, [&] { return ReadScene(*scene.document, ctx, built) && ctx.ResolveDeferred(); });
    if (ok) {
      std::vector<GameObject*> roots;
      // The list holds Refs, so a root destroyed in the meantime is skipped rather than passed to
      // the checks.
      for (const Ref<GameObject>& ref : built)
        if (GameObject* object = ref.Get()) roots.push_back(object);
      // Puts what the checks report under /objects. The first rule that fails ends the loop and
      // leaves ok false.
      ReadContext::Key key(ctx, "objects");
      ContentCheck check(ctx);
      for (const TypeRegistry::SceneCheck& rule : registry_.SceneChecks())
        if (!(ok = rule(roots, check))) break;
    }
    // Remove a half-built scene before the batch closes, so none of it comes to life.
    if (!ok)
      for (const Ref<GameObject>& ref : built)
        if (GameObject* object = ref.Get()) world.DestroyImmediate(*object);
  }
  // Relies on an error having been recorded whenever ok is false, so a reader or scene check that
  // returns false must first have failed through the context.
  if (!ok) return *ctx.Error();
  return std::nullopt;
}

// Takes the first candidate that holds the scene list: the share folder beside the executable's
// own folder, then the installed content, then the source tree. For /opt/app/bin/game the first is
// looked for under /opt/app/share. The path is made canonical so that a symbolic link to the
// program leads to its real place.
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
  // Returned even though no scene list was found there, so the missing file shows up as an error
  // when the list is loaded.
  return SINKHOLE_SOURCE_CONTENT_DIR;
}

}  // namespace sk
