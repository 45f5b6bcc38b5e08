/*
 * Checks that JSON content files turn into templates and scene objects, and that faulty content is
 * refused with a message naming the file, the JSON path and what was expected. Each test writes
 * files into a temporary folder and loads them through a ContentLibrary, templates first and then
 * the scene at index 1. Successful loads go into the fixture's world for inspection; failing ones
 * go into a world of their own, which must end up without root objects. The two components
 * declared first cover the kinds of field that content can set. A last test reads a curve
 * directly, without the library.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../../TempDir.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"

namespace {

enum class Kind { calm = 0, wild = 1 };

// A plain record, not a component: it appears only as an element of an array field and is read by
// its own list of keys.
struct Group {
  sk::Ref<sk::GameObject> prefab;
  float minX = 0;
  int number = 0;
  // The strings are the keys content must use. A member missing from this list cannot be set from
  // JSON, and a key missing from it is an error.
  static void Reflect(sk::RecordReflector<Group>& r) {
    r.Field("prefab", &Group::prefab).Field("minX", &Group::minX).Field("number", &Group::number);
  }
};

// Holds one field of each kind the reader has to handle: an array of records, an enum, references
// to an object and to a transform, a vector and a text.
class Spawner : public sk::Behaviour {
 public:
  std::vector<Group> groups;
  Kind kind = Kind::calm;
  sk::Ref<sk::GameObject> holder;
  sk::Ref<sk::Transform> holderTransform;
  sk::Vector3 offset;
  std::string title;
  bool awokeWithGroups = false;
  // Runs during loading and records whether the array and the reference were already filled in.
  // The flag isn't among the reflected fields, so content cannot set it.
  void Awake() override { awokeWithGroups = !groups.empty() && holder; }
  static void Reflect(sk::Reflector<Spawner>& r) {
    r.Field("groups", &Spawner::groups)
        .Field("kind", &Spawner::kind)
        .Field("holder", &Spawner::holder)
        .Field("holderTransform", &Spawner::holderTransform)
        .Field("offset", &Spawner::offset)
        .Field("title", &Spawner::title);
  }
};

// Its only field is a reference, which the tests point at the object that carries it, to show
// whether a copy or a template refers to itself.
class Marker : public sk::Behaviour {
 public:
  sk::Ref<sk::GameObject> self;
  static void Reflect(sk::Reflector<Marker>& r) { r.Field("self", &Marker::self); }
};

}  // namespace

// An explicit specialisation has to stand in a namespace that encloses the template's own. The
// unnamed namespace doesn't enclose sk, so it is closed before this and opened again afterwards.
template <>
struct sk::EnumNames<Kind> {
  // The names content may use, in the order in which error messages list them: "expected one of
  // calm, wild".
  static constexpr std::pair<std::string_view, Kind> kValues[] = {{"calm", Kind::calm}, {"wild", Kind::wild}};
};

namespace {

class ContentLibraryTest : public ::testing::Test {
 protected:
  // The list names scenes/Game.json, but it isn't written here; a test supplies it. Boot takes
  // index 0 so that a test of scene 1 also shows that the index is respected.
  void SetUp() override {
    std::filesystem::create_directories(root / "templates");
    registry.Register<Spawner>("Spawner");
    registry.Register<Marker>("Marker");
    Write("scenes.json", R"({"scenes": ["scenes/Boot.json", "scenes/Game.json"]})");
    Write("templates/Runner.json", kRunner);
    Write("scenes/Boot.json", R"({"objects": [{"name": "Boot"}]})");
  }
  // Creates missing folders and replaces a file that already exists. The stream is a temporary, so
  // it is closed at the end of the statement and the text is on disk before a loader opens it.
  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }

  // Loads templates and scene 1; returns the error message or "".
  std::string Load() {
    sk::ContentLibrary library(registry, root);
    // Templates must be loaded first, because scenes refer to them as "@Name".
    if (auto error = library.LoadTemplates(world)) return error->Message();
    if (auto error = library.BuildScene(world, 1)) return error->Message();
    return "";
  }

  // Loads templates and scene 1 into a world of its own, as a fresh start of the game does;
  // returns the error message or "".
  std::string LoadFresh() {
    sk::World fresh;
    sk::ContentLibrary library(registry, root);
    std::string message;
    if (auto error = library.LoadTemplates(fresh))
      message = error->Message();
    else if (auto sceneError = library.BuildScene(fresh, 1))
      message = sceneError->Message();
    if (!message.empty()) {
      EXPECT_TRUE(fresh.Roots().empty()) << "a failed load leaves nothing of the scene behind";
    }
    return message;
  }

  // Writes each file of a case, loads, and puts the files back as they were.
  std::string LoadWith(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [file, text] : files) Write(file, text);
    std::string message = LoadFresh();
    // Files must go as well as be overwritten: everything in templates/ gets loaded, so a template
    // left behind by one case would break the next. The three files written afterwards may have
    // been among those removed.
    for (const auto& [file, text] : files) std::filesystem::remove(root / file);
    Write("scenes.json", R"({"scenes": ["scenes/Boot.json", "scenes/Game.json"]})");
    Write("scenes/Game.json", R"({"objects": []})");
    Write("templates/Runner.json", kRunner);
    return message;
  }

  // "self" names the template's own root by path, so a placed copy shows whether such references
  // move along with it. FallMarker is the second child and inactive, which a later check reads at
  // index 1.
  static constexpr const char* kRunner =
      R"({"name": "Runner", "tag": "Player", "components": [{"type": "Marker", "self": "Runner"}],
          "children": [{"name": "Body"}, {"name": "FallMarker", "active": false}]})";

  // The root path is taken from the temporary folder, so the folder must be declared before it.
  // Members are destroyed in reverse, so the world is gone before the folder object is.
  sk::test::TempDir dir{"content"};
  std::filesystem::path root = dir.path();
  sk::TypeRegistry registry;
  sk::World world;
};

// {"name": "n", "children": [...]} nested `levels` deep around `inner`.
std::string NestedChildren(int levels, const std::string& inner) {
  std::string text = inner;
  // Wraps from the inside outwards. Each pass adds one object but two levels of JSON, the object
  // and its array. Around a single object, 40 passes give a tree 41 objects deep.
  for (int i = 0; i < levels; ++i) text = R"({"name": "n", "children": [)" + text + "]}";
  return text;
}

// The files are written in the order given, on top of those from SetUp. The message only has to
// contain the fragments, so cases can leave out parts that may vary.
struct FailingCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> expected;  // fragments of the message, in order
};

// Each search starts where the last match ended, so fragments cannot overlap or come in another
// order. ASSERT leaves only this function, so the caller goes on to its next case.
void ExpectFragmentsInOrder(const std::string& message, const std::vector<std::string>& fragments) {
  std::size_t from = 0;
  for (const std::string& fragment : fragments) {
    const std::size_t at = message.find(fragment, from);
    // Messages for deeply nested content may carry very long paths, so the output is cut at 2000
    // characters.
    ASSERT_NE(at, std::string::npos) << "missing \"" << fragment << "\" in: " << message.substr(0, 2000);
    from = at + fragment.size();
  }
}

TEST_F(ContentLibraryTest, BuildsASceneWithRecordsEnumsIncludesAndReferences) {
  // The include path starts at the content folder, not at the folder of the file that includes it:
  // the scene lies in scenes/, yet it asks for "catalogue/groups.json".
  Write("catalogue/groups.json", R"([{"prefab": "@Runner", "minX": -2.5, "number": 3}])");
  // The spawner refers to "World/Holder" and "#holder" before that object appears in the file, so
  // references can only be resolved once all objects exist. One form uses the path, the other the
  // id.
  Write("scenes/Game.json", R"({"objects": [
      {"name": "Managers", "components": [{"type": "Spawner", "kind": "wild",
        "groups": {"$include": "catalogue/groups.json"},
        "holder": "World/Holder", "holderTransform": "#holder", "offset": [1, 2, 3], "title": "干的漂亮"}]},
      {"name": "World", "position": [0, 1, 0], "children": [{"name": "Holder", "id": "holder", "scale": 2}]},
      {"instance": "@Runner", "name": "Placed", "position": [4, 0, 4]}]})");
  ASSERT_EQ(Load(), "");

  sk::GameObject* managers = world.Find("Managers");
  ASSERT_NE(managers, nullptr);
  auto* spawner = managers->GetComponent<Spawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_TRUE(spawner->awokeWithGroups) << "Awake runs after every field and reference is set";
  EXPECT_EQ(spawner->kind, Kind::wild);
  EXPECT_EQ(spawner->title, "干的漂亮");
  ASSERT_EQ(spawner->groups.size(), 1u);
  // A template named in a field stays the template itself. Only "instance" makes a copy.
  EXPECT_EQ(spawner->groups[0].prefab.Get(), world.FindTemplate("Runner"));
  EXPECT_FLOAT_EQ(spawner->groups[0].minX, -2.5f);
  EXPECT_EQ(spawner->groups[0].number, 3);
  EXPECT_EQ(spawner->holder.Get(), world.Find("World/Holder"));
  EXPECT_EQ(spawner->holderTransform.Get(), &world.Find("World/Holder")->transform());
  // A single number for the scale applies to all three axes.
  EXPECT_EQ(world.Find("World/Holder")->transform().localScale(), (sk::Vector3{2, 2, 2}));

  sk::GameObject* placed = world.Find("Placed");
  ASSERT_NE(placed, nullptr);
  // The scene entry gives no tag, so this one comes from the template, while the name was
  // overridden.
  EXPECT_EQ(placed->tag(), "Player");
  EXPECT_EQ(placed->GetComponent<Marker>()->self.Get(), placed) << "template-internal references point at the copy";
  EXPECT_FALSE(placed->transform().GetChild(1)->gameObject().activeSelf());
}

TEST_F(ContentLibraryTest, BrokenFilesNameFileJsonPathAndWhatWasExpected) {
  struct Case {
    const char* label;
    const char* file;
    const char* text;
    const char* expected;  // fragment of the message
  };
  // Messages have the form file, JSON path, then the expectation. Each case replaces one file, and
  // its fragment pins the path down to the faulty key or array entry.
  const Case cases[] = {
      {"bad JSON", "scenes/Game.json", "{\"objects\": [\n  {\"name\": }\n]}",
       "scenes/Game.json: /: expected valid JSON (line 2"},
      {"unknown component", "scenes/Game.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "scenes/Game.json: /objects/0/components/0/type: expected a known component type; 'Nope'"},
      {"unknown field", "scenes/Game.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "titel": "x"}]}]})",
       "scenes/Game.json: /objects/0/components/0/titel: expected a field of Spawner; 'titel' is not one"},
      {"wrong type", "scenes/Game.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "groups": [{"number": "three"}]}]}]})",
       "/objects/0/components/0/groups/0/number: expected an integer, got the string \"three\""},
      {"bad enum", "scenes/Game.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "kind": "angry"}]}]})",
       "/objects/0/components/0/kind: expected one of calm, wild"},
      {"dangling reference", "scenes/Game.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "holder": "World/Nowhere"}]}]})",
       "/objects/0/components/0/holder: expected a reference to an existing object; nothing is at \"World/Nowhere\""},
      {"missing template", "scenes/Game.json", R"({"objects": [{"instance": "@Ghost"}]})",
       "/objects/0/instance: expected a loaded template written \"@Name\"; there is no template \"@Ghost\""},
      {"missing template in a field", "scenes/Game.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "groups": [{"prefab": "@Ghost"}]}]}]})",
       "/objects/0/components/0/groups/0/prefab: expected a reference to an existing object; nothing is at \"@Ghost\""},
      {"error inside an include names the included file", "scenes/Game.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "groups": {"$include": "g.json"}}]}]})",
       "g.json: /0/minX: expected a number"},
      {"include escaping the content folder", "scenes/Game.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "groups": {"$include": "../x.json"}}]}]})",
       "scenes/Game.json: /objects/0/components/0/groups: $include \"../x.json\": expected a path inside the content "
       "folder"},
      {"broken template", "templates/Broken.json", R"({"name": "Broken", "children": [{"nam": "x"}]})",
       "templates/Broken.json: /children/0/nam: expected a key of an object"},
      {"missing scene file", "scenes.json", R"({"scenes": ["scenes/Boot.json", "scenes/Missing.json"]})",
       "scenes/Missing.json: /: cannot open the file"},
  };
  // Valid JSON with a wrong type inside. It stays in place for all cases, but only the one that
  // includes it reads it.
  Write("g.json", R"([{"minX": true}])");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sk::World fresh;
    // Starts each case from an empty scene, so the only fault is the one the case writes. A case
    // for Game.json overwrites this at once.
    Write("scenes/Game.json", R"({"objects": []})");
    Write(c.file, c.text);
    sk::ContentLibrary library(registry, root);
    std::string message;
    if (auto error = library.LoadTemplates(fresh))
      message = error->Message();
    else if (auto sceneError = library.BuildScene(fresh, 1))
      message = sceneError->Message();
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_TRUE(fresh.Roots().empty()) << "a failed load leaves nothing of the scene behind";
    // Removing a file that isn't there is no error, so this can run after each case. Without it
    // the broken template would fail all the cases that follow.
    std::filesystem::remove(root / "templates/Broken.json");
    Write("scenes.json", R"({"scenes": ["scenes/Boot.json", "scenes/Game.json"]})");
  }
}

TEST_F(ContentLibraryTest, NumbersBeyondWhatAFieldHoldsAreContentErrors) {
  // Three limits are at work. A double ends near 1.8e308, so 1e400 and 2e308 fail as numbers; 1e39
  // and -4e38 fit a double but not a float, which ends near 3.4e38; 1e20 and the 30-digit layer
  // are too large for an integer field. The last case uses an ordinary literal because a raw
  // string would keep \xff as text.
  const FailingCase cases[] = {
      {"past a double in a scene",
       {{"scenes/Game.json", R"({"objects": [{"name": "A",
          "components": [{"type": "Spawner", "groups": [{"minX": 1e400}]}]}]})"}},
       {"scenes/Game.json: /objects/0/components/0/groups/0/minX: expected a number within the range of a double, "
        "got 1e400 (line 2"}},
      {"past a double, negative, in a template",
       {{"templates/Far.json", R"({"name": "Far", "position": [0, -1e400, 0]})"}},
       {"templates/Far.json: /position/1: expected a number within the range of a double, got -1e400"}},
      {"past a double in an included file",
       {{"g2.json", R"([{"number": 1}, {"minX": 2e308}])"},
        {"scenes/Game.json",
         R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "groups": {"$include": "g2.json"}}]}]})"}},
       {"g2.json: /1/minX: expected a number within the range of a double",
        "(included from scenes/Game.json: /objects/0/components/0/groups)"}},
      {"past a double in the scene list",
       {{"scenes.json", R"({"scenes": [1e999]})"}},
       {"scenes.json: /scenes/0: expected a number within the range of a double"}},
      {"past a float",
       {{"scenes/Game.json", R"({"objects": [{"name": "A", "scale": 1e39}]})"}},
       {"scenes/Game.json: /objects/0/scale: expected a number within the range of a float"}},
      {"past a float in a rotation",
       {{"scenes/Game.json", R"({"objects": [{"name": "A", "rotation": [0, -4e38, 0]}]})"}},
       {"scenes/Game.json: /objects/0/rotation/1: expected a number within the range of a float"}},
      {"an integer field given 1e20",
       {{"scenes/Game.json",
         R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "groups": [{"number": 1e20}]}]}]})"}},
       {"/objects/0/components/0/groups/0/number: expected an integer, got the number 1e+20"}},
      {"an integer field given more than 64 bits",
       {{"scenes/Game.json", R"({"objects": [{"name": "A", "layer": 123456789012345678901234567890}]})"}},
       {"scenes/Game.json: /objects/0/layer: expected an integer"}},
      {"a text that is not UTF-8",
       {{"scenes/Game.json", "{\"objects\": [{\"name\": \"\xff\xfe\"}]}"}},
       {"scenes/Game.json: /: expected valid JSON (line 1"}},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectFragmentsInOrder(LoadWith(c.files), c.expected);
  }
}

TEST_F(ContentLibraryTest, IncludeCyclesAreRefusedWithTheChainOfFiles) {
  // Shared by the first two cases: a scene whose object includes a.json as a child, so that the
  // reported chain starts at the scene and not at a.json.
  const std::string child = R"({"objects": [{"name": "A", "children": [{"$include": "a.json"}]}]})";
  // The error sits at the include that closes the loop, not at the one that entered it. With
  // a.json including b.json and b.json including a.json, it is reported in b.json, and the chain
  // ends with the file that came up twice.
  const FailingCase cases[] = {
      {"a child including its own file",
       {{"a.json", R"({"name": "A", "children": [{"name": "B"}, {"$include": "a.json"}]})"},
        {"scenes/Game.json", child}},
       {"a.json: /children/1: $include \"a.json\": expected an include that does not lead back into itself: "
        "scenes/Game.json -> a.json -> a.json (included from scenes/Game.json: /objects/0/children/0)"}},
      {"children through two files",
       {{"a.json", R"({"name": "A", "children": {"$include": "b.json"}})"},
        {"b.json", R"([{"name": "B", "children": [{"$include": "a.json"}]}])"},
        {"scenes/Game.json", child}},
       {"b.json: /0/children/0: $include \"a.json\"", "scenes/Game.json -> a.json -> b.json -> a.json"}},
      {"a component list including itself by way of another file",
       {{"a.json", R"({"$include": "b.json"})"},
        {"b.json", R"({"$include": "a.json"})"},
        {"scenes/Game.json", R"({"objects": [{"name": "A", "components": {"$include": "a.json"}}]})"}},
       {"b.json: /: $include \"a.json\"", "scenes/Game.json -> a.json -> b.json -> a.json"}},
      {"a plain value",
       {{"a.json", R"({"$include": "a.json"})"},
        {"scenes/Game.json",
         R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "title": {"$include": "a.json"}}]}]})"}},
       {"a.json: /: $include \"a.json\"", "scenes/Game.json -> a.json -> a.json"}},
      {"a template including itself",
       {{"templates/Loop.json", R"({"name": "Loop", "children": [{"$include": "templates/Loop.json"}]})"}},
       {"templates/Loop.json: /children/0: $include \"templates/Loop.json\"",
        "templates/Loop.json -> templates/Loop.json"}},
      {"a scene including itself",
       {{"scenes/Game.json", R"({"$include": "scenes/Game.json"})"}},
       {"scenes/Game.json: /: $include \"scenes/Game.json\"", "scenes/Game.json -> scenes/Game.json"}},
      {"a scene's objects through another file",
       {{"objects.json", R"([{"name": "A", "children": [{"$include": "scenes/Game.json"}]}])"},
        {"scenes/Game.json", R"({"objects": {"$include": "objects.json"}})"}},
       {"objects.json: /0/children/0: $include \"scenes/Game.json\"",
        "scenes/Game.json -> objects.json -> scenes/Game.json"}},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectFragmentsInOrder(LoadWith(c.files), c.expected);
  }
}

TEST_F(ContentLibraryTest, NestingDeeperThanTheReadersCanWalkIsAContentError) {
  // Each file of the chain adds one level of children, so no single file is deep.
  FailingCase chain{"a chain of included files, one child each", {}, {}};
  // Far more files than the limit of 64 objects allows, so the load has to stop partway along the
  // chain and not at its end.
  constexpr int kChain = 200;
  // File i includes file i + 1 as its only child, and the last one is a leaf without an include.
  for (int i = 0; i < kChain; ++i)
    chain.files.push_back({"chain/" + std::to_string(i) + ".json",
                           i + 1 == kChain ? R"({"name": "leaf"})"
                                           : R"({"name": "n", "children": [{"$include": "chain/)" +
                                                 std::to_string(i + 1) + R"(.json"}]})"});
  chain.files.push_back({"scenes/Game.json", R"({"objects": [{"$include": "chain/0.json"}]})"});
  // chain/0.json is the object at depth 1, so chain/63.json is at depth 64 and still allowed. Its
  // child would be the 65th, so the error is placed there.
  chain.expected = {"chain/63.json: /children/0: expected objects nested at most 64 deep",
                    "(included from chain/62.json: /children/0"};

  // Two separate limits apply: 128 levels of JSON values within a file and 64 levels of objects
  // across files and templates. In the last case the template is named "n" after its outermost
  // object, not after its file, and 30 levels above its 41 make 71.
  const FailingCase cases[] = {
      {"children 20,000 deep in one file",
       {{"scenes/Game.json", R"({"objects": [)" + NestedChildren(20000, R"({"name": "leaf"})") + "]}"}},
       {"scenes/Game.json: /objects/0/children/0/children/0/", "expected values nested at most 128 deep"}},
      {"a field's value 100,000 arrays deep",
       {{"scenes/Game.json", R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "groups": )" +
                                 std::string(100000, '[') + std::string(100000, ']') + "}]}]}"}},
       {"scenes/Game.json: /objects/0/components/0/groups/0/0/0/", "expected values nested at most 128 deep"}},
      chain,
      {"a deep template placed deep",
       {{"templates/Tall.json", NestedChildren(40, R"({"name": "top"})")},
        {"scenes/Game.json", R"({"objects": [)" + NestedChildren(30, R"({"instance": "@n"})") + "]}"}},
       {"/children/0/instance: expected objects nested at most 64 deep; \"@n\" is 41 deep itself"}},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectFragmentsInOrder(LoadWith(c.files), c.expected);
  }
  // The limits leave room for content as deep as they say.
  Write("templates/Tall.json", NestedChildren(40, R"({"name": "top"})"));
  Write("scenes/Game.json", R"({"objects": [)" + NestedChildren(23, R"({"instance": "@n"})") + "]}");
  EXPECT_EQ(LoadFresh(), "");
}

TEST_F(ContentLibraryTest, ContentThatWouldMakeTooManyObjectsIsAContentError) {
  // Small files that double at each step: 2^16 objects from 17 files.
  constexpr int kSteps = 16;
  FailingCase includes{"files that each include the next twice", {}, {}};
  FailingCase templates{"templates that each place the one before twice", {}, {}};
  // Builds both sets side by side. Each step doubles the objects but adds only one level, so the
  // trees are at most 17 deep and run into the object limit, not the nesting limit.
  for (int i = 0; i < kSteps; ++i) {
    const std::string next = "twice/" + std::to_string(i + 1) + ".json";
    includes.files.push_back(
        {"twice/" + std::to_string(i) + ".json",
         R"({"name": "n", "children": [{"$include": ")" + next + R"("}, {"$include": ")" + next + R"("}]})"});
    // Templates load in the order of their file names, so the names sort as the steps do.
    const std::string name = "T" + std::string(1, static_cast<char>('a' + i + 1));
    const std::string previous = "@T" + std::string(1, static_cast<char>('a' + i));
    templates.files.push_back({"templates/" + name + ".json", R"({"name": ")" + name +
                                                                  R"(", "children": [{"instance": ")" + previous +
                                                                  R"("}, {"instance": ")" + previous + R"("}]})"});
  }
  includes.files.push_back({"twice/" + std::to_string(kSteps) + ".json", R"({"name": "leaf"})"});
  includes.files.push_back({"scenes/Game.json", R"({"objects": [{"$include": "twice/0.json"}]})"});
  includes.expected = {"expected at most 10000 objects in one load"};
  // This is the start of the series. It is added last, but all files are on disk before loading
  // begins, so only the file names decide the order.
  templates.files.push_back({"templates/Ta.json", R"({"name": "Ta"})"});
  // Split around the name because the test doesn't fix which template goes over the limit, only
  // that the error sits at a child of one of them.
  templates.expected = {"templates/T", ".json: /children/", ": expected at most 10000 objects in one load"};
  for (const FailingCase& c : {includes, templates}) {
    SCOPED_TRACE(c.label);
    ExpectFragmentsInOrder(LoadWith(c.files), c.expected);
  }
}

TEST_F(ContentLibraryTest, ErrorsAboutAnIncludeNameTheIncludingFileAndPath) {
  // Where the error is placed depends on what failed. If the file cannot be opened, the include
  // itself is at fault and the including file is named. If the file opens but its content is
  // wrong, that file comes first and the includes follow in brackets, innermost first. The folder
  // case writes dir/x.json only so that "dir" exists as a folder.
  const FailingCase cases[] = {
      {"an empty include",
       {{"scenes/Game.json", R"({"objects": [{"name": "A", "children": [{"$include": ""}]}]})"}},
       {"scenes/Game.json: /objects/0/children/0: $include \"\": expected a path inside the content folder"}},
      {"a missing file",
       {{"scenes/Game.json",
         R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "groups": {"$include": "nope.json"}}]}]})"}},
       {"scenes/Game.json: /objects/0/components/0/groups: $include \"nope.json\": cannot open the file"}},
      {"a folder",
       {{"dir/x.json", "[]"}, {"scenes/Game.json", R"({"objects": [{"$include": "dir"}]})"}},
       {"scenes/Game.json: /objects/0: $include \"dir\": cannot open the file", "is not a file"}},
      {"broken JSON in the included file",
       {{"bad.json", "[{\"minX\": }]"},
        {"scenes/Game.json",
         R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "groups": {"$include": "bad.json"}}]}]})"}},
       {"bad.json: /: expected valid JSON (line 1",
        "(included from scenes/Game.json: /objects/0/components/0/groups)"}},
      {"a wrong value two includes deep",
       {{"inner.json", R"([{"minX": true}])"},
        {"outer.json",
         R"({"name": "Outer", "components": [{"type": "Spawner", "groups": {"$include": "inner.json"}}]})"},
        {"scenes/Game.json", R"({"objects": [{"name": "A"}, {"$include": "outer.json"}]})"}},
       {"inner.json: /0/minX: expected a number, got a boolean (included from outer.json: /components/0/groups, "
        "from scenes/Game.json: /objects/1)"}},
      {"a dangling reference in an included file",
       {{"holder.json", R"({"type": "Spawner", "holder": "Nowhere"})"},
        {"scenes/Game.json", R"({"objects": [{"name": "A", "components": [{"$include": "holder.json"}]}]})"}},
       {"holder.json: /holder: expected a reference to an existing object; nothing is at \"Nowhere\" "
        "(included from scenes/Game.json: /objects/0/components/0)"}},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectFragmentsInOrder(LoadWith(c.files), c.expected);
  }
}

TEST_F(ContentLibraryTest, IncludeStandsForAnyValue) {
  // From here on each kind of value is replaced by an include at least once: the scene list and
  // one of its entries, a whole scene, names, numbers, flags, vector elements, component types and
  // children. Several includes lead to further ones.
  Write("scenes.json", R"({"scenes": {"$include": "lists/scenes.json"}})");
  Write("lists/scenes.json", R"(["scenes/Boot.json", {"$include": "lists/game.json"}])");
  Write("lists/game.json", R"("scenes/Game.json")");
  Write("scenes/Game.json", R"({"$include": "parts/scene.json"})");
  Write("parts/scene.json", R"({"objects": {"$include": "parts/objects.json"}})");
  Write("parts/objects.json", R"([{"name": {"$include": "parts/name.json"}, "tag": {"$include": "parts/tag.json"},
      "layer": {"$include": "parts/layer.json"}, "active": {"$include": "parts/false.json"},
      "scale": {"$include": "parts/two.json"}, "position": [1, {"$include": "parts/two.json"}, 3],
      "components": {"$include": "parts/components.json"},
      "children": {"$include": "parts/children.json"}}])");
  Write("parts/name.json", R"("Managers")");
  Write("parts/tag.json", R"("Boss")");
  // Used twice, for the layer and for a record's number. Likewise the 2 below serves as scale,
  // position, offset and minX, since a file may be included any number of times as long as it
  // doesn't lead back to itself.
  Write("parts/layer.json", "9");
  Write("parts/false.json", "false");
  Write("parts/two.json", "2");
  Write("parts/components.json", R"([{"$include": "parts/spawner.json"},
      {"type": {"$include": "parts/marker.json"}, "enabled": {"$include": "parts/false.json"}, "self": "Managers"}])");
  Write("parts/marker.json", R"("Marker")");
  Write("parts/spawner.json", R"({"type": "Spawner", "kind": {"$include": "parts/wild.json"},
      "groups": [{"$include": "parts/group.json"}], "offset": [{"$include": "parts/two.json"}, 0, 0]})");
  Write("parts/wild.json", R"("wild")");
  Write("parts/group.json", R"({"minX": {"$include": "parts/two.json"}, "number": {"$include": "parts/layer.json"}})");
  Write("parts/children.json", R"([{"$include": "parts/child.json"}, {"name": "Second"}])");
  Write("parts/child.json", R"({"name": "First", "children": [{"name": "Leaf"}]})");
  ASSERT_EQ(Load(), "");

  // Boot isn't built, so the included scene's single object is the only root.
  ASSERT_EQ(world.Roots().size(), 1u);
  sk::GameObject& managers = *world.Roots()[0];
  EXPECT_EQ(managers.name(), "Managers");
  EXPECT_EQ(managers.tag(), "Boss");
  EXPECT_EQ(managers.layer(), 9);
  EXPECT_FALSE(managers.activeSelf());
  EXPECT_EQ(managers.transform().localScale(), (sk::Vector3{2, 2, 2}));
  EXPECT_EQ(managers.transform().localPosition(), (sk::Vector3{1, 2, 3}));
  auto* spawner = managers.GetComponent<Spawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->kind, Kind::wild);
  EXPECT_EQ(spawner->offset, (sk::Vector3{2, 0, 0}));
  ASSERT_EQ(spawner->groups.size(), 1u);
  EXPECT_FLOAT_EQ(spawner->groups[0].minX, 2.0f);
  EXPECT_EQ(spawner->groups[0].number, 9);
  auto* marker = managers.GetComponent<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->enabled());
  // The reference was written as "Managers", a name that itself comes from an include, so names
  // must be resolved before references are looked up.
  EXPECT_EQ(marker->self.Get(), &managers);
  ASSERT_EQ(managers.transform().childCount(), 2);
  // An included child keeps its place in the array, ahead of the one written inline.
  EXPECT_EQ(managers.transform().GetChild(0)->gameObject().name(), "First");
  EXPECT_EQ(managers.transform().GetChild(0)->GetChild(0)->gameObject().name(), "Leaf");
  EXPECT_EQ(managers.transform().GetChild(1)->gameObject().name(), "Second");
}

TEST_F(ContentLibraryTest, TemplateIsItsBaseWithTheOverridesMerged) {
  // The base has no name of its own and lies outside templates/, so it can be used only through
  // "$base". Its id "root" lets the marker refer to the finished object whatever the template
  // calls it.
  Write("bases/Member.json", R"({"id": "root", "tag": "Player", "layer": 3,
      "components": [{"type": "Spawner", "title": "base", "offset": [1, 2, 3], "groups": [{"number": 1}]},
                     {"type": "Marker", "self": "#root"}],
      "children": [{"name": "Body", "tag": "Skin"}, {"name": "Hat", "active": false}]})");
  // An object where the base has an array patches single entries, picked by type, by name or by
  // index: "Spawner" and "Body" by name, "1" for the hat. Null takes a value away, so the layer
  // goes back to its default.
  Write("templates/Big.json", R"({"$base": "bases/Member.json", "name": "Big", "scale": 2, "layer": null,
      "components": {"Spawner": {"title": "big", "offset": [4, 5, 6]}},
      "children": {"1": {"name": "Cap"}, "Body": {"tag": null}}})");
  // A template may serve as the base of another.
  Write("templates/Huge.json", R"({"$base": "templates/Big.json", "name": "Huge",
      "components": {"0": {"kind": "wild", "groups": [{"number": 7}, {"number": 8}]}}})");
  Write("scenes/Game.json", R"({"objects": []})");
  ASSERT_EQ(Load(), "");

  // Lists only what differs between the two templates. Big keeps the base's one group, while Huge
  // replaces the array with two of its own and changes the kind; everything else it inherits from
  // Big.
  struct Expected {
    const char* name;
    Kind kind;
    std::vector<int> numbers;
  };
  for (const Expected& e : {Expected{"Big", Kind::calm, {1}}, Expected{"Huge", Kind::wild, {7, 8}}}) {
    SCOPED_TRACE(e.name);
    sk::GameObject* member = world.FindTemplate(e.name);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->tag(), "Player") << "kept from the base";
    EXPECT_EQ(member->layer(), 0) << "null removes the base's value";
    EXPECT_EQ(member->transform().localScale(), (sk::Vector3{2, 2, 2}));
    auto* spawner = member->GetComponent<Spawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->title, "big");
    EXPECT_EQ(spawner->offset, (sk::Vector3{4, 5, 6})) << "an array value is replaced whole";
    EXPECT_EQ(spawner->kind, e.kind);
    std::vector<int> numbers;
    for (const Group& g : spawner->groups) numbers.push_back(g.number);
    EXPECT_EQ(numbers, e.numbers);
    ASSERT_NE(member->GetComponent<Marker>(), nullptr);
    // "#root" was written in the base, yet it must lead to this template's own root and not to
    // another template built from the same file.
    EXPECT_EQ(member->GetComponent<Marker>()->self.Get(), member);
    ASSERT_EQ(member->transform().childCount(), 2);
    // Removing the tag "Skin" leaves the default tag, not an empty one.
    EXPECT_EQ(member->transform().GetChild(0)->gameObject().tag(), "Untagged");
    EXPECT_EQ(member->transform().GetChild(1)->gameObject().name(), "Cap");
    // The patch changed only the name, so the entry keeps the "active": false it had as Hat.
    EXPECT_FALSE(member->transform().GetChild(1)->gameObject().activeSelf());
  }
  // The three are Runner from SetUp, Big and Huge.
  EXPECT_EQ(world.Templates().size(), 3u) << "a base outside templates/ is no template of its own";
}

TEST_F(ContentLibraryTest, ErrorsInABasedTemplateNameTheFileThatWroteTheValue) {
  // Shared by the cases that patch entries. It has two markers on purpose, at indices 1 and 2, so
  // that "Marker" is ambiguous while "Spawner" is not, and a single child, so that index 1 is past
  // the end.
  const std::string base = R"({"id": "root", "components": [{"type": "Spawner", "title": "t"},
      {"type": "Marker", "self": "#root"}, {"type": "Marker"}], "children": [{"name": "Body"}]})";
  // A value is blamed on the file that wrote it, even though the files are merged before reading.
  // A bad kind in the override is reported in templates/A.json under the key used there,
  // "Spawner"; the same mistake in the base is reported in bases/B.json under its index, followed
  // by the way back to the template. In the last case Z.json sorts after Runner.json, so the name
  // is already taken when it loads.
  const FailingCase cases[] = {
      {"a missing base",
       {{"templates/A.json", R"({"$base": "bases/Nope.json", "name": "A"})"}},
       {"templates/A.json: /$base: $base \"bases/Nope.json\": cannot open the file"}},
      {"a base outside the content folder",
       {{"templates/A.json", R"({"$base": "../A.json", "name": "A"})"}},
       {"templates/A.json: /$base: $base \"../A.json\": expected a path inside the content folder"}},
      {"a base that is no path",
       {{"templates/A.json", R"({"$base": ["bases/B.json"], "name": "A"})"}},
       {"templates/A.json: /$base: expected the path of a base file, got an array"}},
      {"a template based on itself",
       {{"templates/A.json", R"({"$base": "templates/A.json", "name": "A"})"}},
       {"templates/A.json: /$base: $base \"templates/A.json\": expected a base that does not lead back into itself: "
        "templates/A.json -> templates/A.json"}},
      {"a cycle through two bases",
       {{"bases/B.json", R"({"$base": "bases/C.json"})"},
        {"bases/C.json", R"({"$base": "bases/B.json"})"},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A"})"}},
       {"bases/C.json: /$base: $base \"bases/B.json\": expected a base that does not lead back into itself: "
        "templates/A.json -> bases/B.json -> bases/C.json -> bases/B.json",
        "(included from bases/B.json: /$base, from templates/A.json: /$base)"}},
      {"broken JSON in the base",
       {{"bases/B.json", "{\"name\": }"}, {"templates/A.json", R"({"$base": "bases/B.json", "name": "A"})"}},
       {"bases/B.json: /: expected valid JSON (line 1", "(included from templates/A.json: /$base)"}},
      {"an override naming no entry",
       {{"bases/B.json", base},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A", "components": {"Spawnr": {"title": "x"}}})"}},
       {"templates/A.json: /components/Spawnr: expected an entry of the array named by its \"type\", its \"name\" or "
        "its index; no entry is \"Spawnr\""}},
      {"an override naming two entries",
       {{"bases/B.json", base},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A", "components": {"Marker": {"self": "#root"}}})"}},
       {"templates/A.json: /components/Marker: expected a key that names one entry of the array; \"Marker\" names "
        "entries 1 and 2 (use the index)"}},
      {"an override past the last entry",
       {{"bases/B.json", base},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A", "children": {"1": {}}})"}},
       {"templates/A.json: /children/1: expected an entry of the array; there is no entry 1 (it has 1)"}},
      {"an override removing an entry",
       {{"bases/B.json", base},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A", "children": {"Body": null}})"}},
       {"templates/A.json: /children/Body: expected a patch of the entry, not null"}},
      {"a wrong value written by the override",
       {{"bases/B.json", base},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A", "components": {"Spawner": {"kind": "odd"}}})"}},
       {"templates/A.json: /components/Spawner/kind: expected one of calm, wild"}},
      {"a wrong value in an entry the override replaced",
       {{"bases/B.json", base},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A", "children": [{"name": "X", "layr": 1}]})"}},
       {"templates/A.json: /children/0/layr: expected a key of an object"}},
      {"a wrong value written by the base",
       {{"bases/B.json", R"({"components": [{"type": "Spawner", "kind": "odd"}]})"},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A", "components": {"0": {"title": "x"}}})"}},
       {"bases/B.json: /components/0/kind: expected one of calm, wild", "(included from templates/A.json: /$base)"}},
      {"a wrong value two bases down",
       {{"bases/C.json", R"({"children": [{"name": "Body", "scale": "big"}]})"},
        {"bases/B.json", R"({"$base": "bases/C.json", "tag": "T"})"},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A"})"}},
       {"bases/C.json: /children/0/scale: expected",
        "(included from bases/B.json: /$base, from templates/A.json: /$base)"}},
      {"a base without a name",
       {{"bases/B.json", base}, {"templates/A.json", R"({"$base": "bases/B.json"})"}},
       {"templates/A.json: /: expected an object with a \"name\""}},
      {"a dangling reference in the base",
       {{"bases/B.json", R"({"components": [{"type": "Spawner", "holder": "Nowhere"}]})"},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A"})"}},
       {"bases/B.json: /components/0/holder: expected a reference to an existing object; nothing is at \"Nowhere\" "
        "(included from templates/A.json: /$base)"}},
      {"a wrong value in a file the base includes",
       {{"parts/groups.json", R"([{"minX": true}])"},
        {"bases/B.json", R"({"components": [{"type": "Spawner", "groups": {"$include": "parts/groups.json"}}]})"},
        {"templates/A.json", R"({"$base": "bases/B.json", "name": "A", "tag": "T"})"}},
       {"parts/groups.json: /0/minX: expected a number, got a boolean (included from bases/B.json: "
        "/components/0/groups, from templates/A.json: /$base)"}},
      {"a template name used twice through a base",
       {{"bases/B.json", R"({"name": "Runner"})"}, {"templates/Z.json", R"({"$base": "bases/B.json"})"}},
       {"bases/B.json: /name: expected a template name used once; \"Runner\" is already a template "
        "(included from templates/Z.json: /$base)"}},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case's base and template are deleted again after loading, so A.json can have a
    // different meaning in each one.
    ExpectFragmentsInOrder(LoadWith(c.files), c.expected);
  }
}

}  // namespace

#include "platform/content/CurveCodec.h"

namespace {

TEST(CurveCodec, ReadsKeysAndRefusesUnsortedOnes) {
  sk::World world;
  // The file name only labels error messages here, as the JSON is parsed from a string.
  sk::ReadContext ctx(world, ".", "curve.json");
  sk::AnimationCurve curve;
  // A key may have two or four numbers, and both forms may stand in one curve. The middle key puts
  // the value 1 at 0.5, which the next check reads back.
  ASSERT_TRUE(sk::ReadField(sk::Json::parse("[[0, 0], [0.5, 1, 0, 0], [1, 0]]"), curve, ctx));
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
  // The first number of each key has to increase, and here it goes from 1 to 0. The fault concerns
  // the curve as a whole, so the path in the message is the root and not one of the keys.
  EXPECT_FALSE(sk::ReadField(sk::Json::parse("[[1, 0], [0, 1]]"), curve, ctx));
  EXPECT_NE(ctx.Error()->Message().find("curve.json: /: expected a valid curve"), std::string::npos);
}

}  // namespace
