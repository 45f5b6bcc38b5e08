#include "../../TempDir.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

enum class Kind { calm = 0, wild = 1 };

struct Group {
  sk::Ref<sk::GameObject> prefab;
  float minX = 0;
  int number = 0;
  static void Reflect(sk::RecordReflector<Group>& r) {
    r.Field("prefab", &Group::prefab).Field("minX", &Group::minX).Field("number", &Group::number);
  }
};

class Spawner : public sk::Behaviour {
 public:
  std::vector<Group> groups;
  Kind kind = Kind::calm;
  sk::Ref<sk::GameObject> holder;
  sk::Ref<sk::Transform> holderTransform;
  sk::Vector3 offset;
  std::string title;
  bool awokeWithGroups = false;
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

class Marker : public sk::Behaviour {
 public:
  sk::Ref<sk::GameObject> self;
  static void Reflect(sk::Reflector<Marker>& r) { r.Field("self", &Marker::self); }
};

}  // namespace

template <>
struct sk::EnumNames<Kind> {
  static constexpr std::pair<std::string_view, Kind> kValues[] = {{"calm", Kind::calm}, {"wild", Kind::wild}};
};

namespace {

class ContentLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "templates");
    registry.Register<Spawner>("Spawner");
    registry.Register<Marker>("Marker");
    Write("scenes.json", R"({"scenes": ["scenes/Boot.json", "scenes/Game.json"]})");
    Write("templates/Runner.json",
          R"({"name": "Runner", "tag": "Player", "components": [{"type": "Marker", "self": "Runner"}],
              "children": [{"name": "Body"}, {"name": "FallMarker", "active": false}]})");
    Write("scenes/Boot.json", R"({"objects": [{"name": "Boot"}]})");
  }
  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }

  // Loads templates and scene 1; returns the error message or "".
  std::string Load() {
    sk::ContentLibrary library(registry, root);
    if (auto error = library.LoadTemplates(world)) return error->Message();
    if (auto error = library.BuildScene(world, 1)) return error->Message();
    return "";
  }

  sk::test::TempDir dir{"content"};
  std::filesystem::path root = dir.path();
  sk::TypeRegistry registry;
  sk::World world;
};

TEST_F(ContentLibraryTest, BuildsASceneWithRecordsEnumsIncludesAndReferences) {
  Write("catalogue/groups.json", R"([{"prefab": "@Runner", "minX": -2.5, "number": 3}])");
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
  EXPECT_EQ(spawner->groups[0].prefab.Get(), world.FindTemplate("Runner"));
  EXPECT_FLOAT_EQ(spawner->groups[0].minX, -2.5f);
  EXPECT_EQ(spawner->groups[0].number, 3);
  EXPECT_EQ(spawner->holder.Get(), world.Find("World/Holder"));
  EXPECT_EQ(spawner->holderTransform.Get(), &world.Find("World/Holder")->transform());
  EXPECT_EQ(world.Find("World/Holder")->transform().localScale(), (sk::Vector3{2, 2, 2}));

  sk::GameObject* placed = world.Find("Placed");
  ASSERT_NE(placed, nullptr);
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
       "../x.json: /: expected a path inside the content folder"},
      {"broken template", "templates/Broken.json", R"({"name": "Broken", "children": [{"nam": "x"}]})",
       "templates/Broken.json: /children/0/nam: expected a key of an object"},
      {"missing scene file", "scenes.json", R"({"scenes": ["scenes/Boot.json", "scenes/Missing.json"]})",
       "scenes/Missing.json: /: cannot open the file"},
  };
  Write("g.json", R"([{"minX": true}])");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sk::World fresh;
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
    std::filesystem::remove(root / "templates/Broken.json");
    Write("scenes.json", R"({"scenes": ["scenes/Boot.json", "scenes/Game.json"]})");
  }
}

}  // namespace

#include "platform/content/CurveCodec.h"

namespace {

TEST(CurveCodec, ReadsKeysAndRefusesUnsortedOnes) {
  sk::World world;
  sk::ReadContext ctx(world, ".", "curve.json");
  sk::AnimationCurve curve;
  ASSERT_TRUE(sk::ReadField(sk::Json::parse("[[0, 0], [0.5, 1, 0, 0], [1, 0]]"), curve, ctx));
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
  EXPECT_FALSE(sk::ReadField(sk::Json::parse("[[1, 0], [0, 1]]"), curve, ctx));
  EXPECT_NE(ctx.Error()->Message().find("curve.json: /: expected a valid curve"), std::string::npos);
}

}  // namespace
