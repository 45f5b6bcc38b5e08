// The crowd frame reference workload: N wandering capsules on a gridded ground plus the cut
// ground, a hole moving along a fixed path with a sphere trigger, the cut rebuilt in every
// physics step in which the hole moved, and each member tested against the camera's view.
// Also one cut rebuild on its own, and memory over many rebuilds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "BenchSupport.h"
#include "platform/camera/Camera.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/core/math/Bounds.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Polygon2D.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace sk;

constexpr int kCrowdLayer = 10;
constexpr int kGroundLayer = 9;
constexpr float kCell = 10.0f;     // the cut ground's cell, as the shipped ground
constexpr int kCutOnlyLayer = 12;  // the cut ground when the crowd walks on the solid ground only

std::vector<Vector2> Circle(int vertices, float radius) {
  std::vector<Vector2> points;
  for (int i = 0; i < vertices; ++i) {
    const double a = 2.0 * std::numbers::pi * i / vertices;
    points.push_back({radius * static_cast<float>(std::cos(a)), radius * static_cast<float>(std::sin(a))});
  }
  return points;
}

// Rebuilds the cut ground (outline minus the hole's circle) when the hole moved.
class CutRebuilder : public Behaviour {
 public:
  Ref<Polygon2D> ground;
  Ref<MeshCollider> cut;
  std::vector<Vector2> circle = Circle(32, 1.0f);
  bool enabledRebuild = true;
  int rebuilds = 0;

  void Rebuild() {
    const Vector3 p = transform().position();
    std::vector<Vector2> hole = circle;
    for (Vector2& v : hole) v = {v.x + p.x, v.y + p.z};
    ground->SetPathCount(2);
    ground->SetPath(1, std::move(hole));
    Mesh2D flat;
    if (!ground->BuildFilledMesh(flat)) return;
    auto mesh = std::make_shared<Mesh>();
    for (const Vector2& v : flat.vertices) mesh->vertices.push_back({v.x, 0, v.y});
    mesh->indices.assign(flat.indices.begin(), flat.indices.end());
    const Bounds region = Bounds::FromCenterSize(p, {3.0f, 2.0f, 3.0f});
    cut->SetSharedMesh(std::move(mesh), &region);
    ++rebuilds;
  }

  void FixedUpdate() override {
    // The path of the reference workload, one position per physics step.
    const double t = worldTime().fixedTime;
    transform().SetPosition(
        {6.0f * static_cast<float>(std::sin(0.5 * t)), 0.0f, 15.0f * static_cast<float>(std::sin(0.3 * t + 0.7))});
    if (enabledRebuild && transform().hasChanged()) {
      transform().SetHasChanged(false);
      Rebuild();
    }
  }
};

// Steers toward a random point of its rectangle at 1 m/s and tests itself against the view.
class Wanderer : public Behaviour {
 public:
  Vector2 min, max;
  Vector3 target;
  Ref<Rigidbody> body;
  Ref<CapsuleCollider> shape;
  static inline Plane planes[6];
  static inline std::size_t visible = 0;

  void Start() override {
    body = gameObject().GetComponent<Rigidbody>();
    shape = gameObject().GetComponent<CapsuleCollider>();
    Pick();
  }
  void Pick() { target = {Random::Range(min.x, max.x), 0.0f, Random::Range(min.y, max.y)}; }
  void Update() override {
    Vector3 to = target - transform().position();
    to.y = 0;
    if (to.SqrMagnitude() < 0.01f) Pick();
    const Vector3 v = to.Normalized();
    body->SetVelocity({v.x, body->velocity().y, v.z});
    if (TestPlanesAABB(planes, shape->bounds())) ++visible;
  }
};

// Follows the hole from 10 m above and 8 m behind and publishes the view planes once a frame.
class Overseer : public Behaviour {
 public:
  Ref<Transform> hole;
  void Update() override {
    const Vector3 h = hole->position();
    transform().SetPosition(h + Vector3{0, 10, -8});
    transform().LookAt(h);
    gameObject().GetComponent<Camera>()->CalculateFrustumPlanes(Wanderer::planes);
  }
};

struct CrowdScene {
  World world;
  CutRebuilder* rebuilder = nullptr;

  CrowdScene(int members, bool rebuild, bool crowdOnCut = true) {
    Random::Seed(1);
    World::ActivationBatch batch(world);
    GameObject& ground = world.CreateGameObject("Ground");
    ground.SetLayer(kGroundLayer);
    ground.AddComponent<MeshCollider>().SetSharedMesh(MakeGridMesh(20, 40, 1));
    GameObject& cutObject = world.CreateGameObject("Cut");
    cutObject.SetLayer(crowdOnCut ? kGroundLayer : kCutOnlyLayer);
    world.Service<PhysicsWorld>().IgnoreLayerCollision(kCutOnlyLayer, kCrowdLayer);
    auto& cut = cutObject.AddComponent<MeshCollider>();
    auto& outline = world.CreateGameObject("Outline").AddComponent<Polygon2D>();
    outline.SetPathCount(1);
    outline.SetPath(0, {{-10, -20}, {10, -20}, {10, 20}, {-10, 20}});

    GameObject& hole = world.CreateGameObject("Hole");
    hole.SetLayer(8);
    auto& trigger = hole.AddComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 1.0f;
    hole.AddComponent<Rigidbody>().SetIsKinematic(true);
    rebuilder = &hole.AddComponent<CutRebuilder>();
    outline.cellSize = kCell;  // as the shipped ground
    rebuilder->ground = outline;
    rebuilder->cut = cut;
    rebuilder->enabledRebuild = rebuild;
    rebuilder->Rebuild();

    GameObject& camera = world.CreateGameObject("Camera");
    camera.SetTag("MainCamera");
    auto& lens = camera.AddComponent<Camera>();
    lens.fieldOfView = 60;
    lens.nearClipPlane = 0.05f;
    lens.farClipPlane = 100;
    camera.AddComponent<Overseer>().hole = &hole.transform();

    GameObject& crowd = world.CreateTemplate("Member");
    crowd.SetLayer(kCrowdLayer);
    auto& body = crowd.AddComponent<Rigidbody>();
    body.constraints = FreezeRotation;
    auto& capsule = crowd.AddComponent<CapsuleCollider>();
    capsule.radius = 0.075f;
    capsule.height = 0.3f;
    capsule.friction = 1.0f;
    crowd.AddComponent<Wanderer>();
    for (int i = 0; i < members; ++i) {
      const int cell = i % 32;
      const Vector2 min{-10.0f + 5.0f * static_cast<float>(cell % 4), -20.0f + 5.0f * static_cast<float>(cell / 4)};
      const Vector3 at{Random::Range(min.x, min.x + 5), 0.16f, Random::Range(min.y, min.y + 5)};
      GameObject& member = world.Instantiate(crowd, at, Quaternion::Identity());
      auto* wanderer = member.GetComponent<Wanderer>();
      wanderer->min = min;
      wanderer->max = min + Vector2{5, 5};
    }
  }
};

void BM_CrowdFrame(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  CrowdScene scene(members, state.range(1) != 0, state.range(2) != 0);
  for (int i = 0; i < 60; ++i) scene.world.Frame(1.0f / 60.0f);
  Wanderer::visible = 0;
  for (auto _ : state) scene.world.Frame(1.0f / 60.0f);
  const double frames = static_cast<double>(state.iterations());
  state.counters["us_per_member"] =
      benchmark::Counter(frames * members, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["visible"] = static_cast<double>(Wanderer::visible) / frames;
  state.counters["rebuilds_per_frame"] = scene.rebuilder->rebuilds / (frames + 60);
}
BENCHMARK(BM_CrowdFrame)
    ->ArgsProduct({{100, 500, 1000, 2000, 5000}, {1, 0}, {1}})
    ->ArgsProduct({{1000}, {1}, {0}})
    ->ArgNames({"members", "rebuild", "on_cut"})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// One cut rebuild: 64-vertex hole, 4-vertex ground, triangulation, collider swap and the
// stale-contact clean-up near the hole; inside the ground and crossing its edge.
void CutRebuild(benchmark::State& state, Vector3 at) {
  CrowdScene scene(200, false);
  for (int i = 0; i < 30; ++i) scene.world.Frame(1.0f / 60.0f);
  scene.rebuilder->circle = Circle(64, 1.0f);
  for (auto _ : state) {
    scene.rebuilder->transform().SetPosition(at);
    scene.rebuilder->Rebuild();
  }
}
void BM_CutRebuildInside(benchmark::State& state) { CutRebuild(state, {1.3f, 0, -4.2f}); }
void BM_CutRebuildCrossingEdge(benchmark::State& state) { CutRebuild(state, {9.6f, 0, 3.1f}); }
BENCHMARK(BM_CutRebuildInside)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutRebuildCrossingEdge)->Unit(benchmark::kMicrosecond);

// Resident size with 1,000 members, and how it grows over 10,000 rebuilds (it should not).
void BM_MemoryOverRebuilds(benchmark::State& state) {
  for (auto _ : state) {
    const long before = ResidentKilobytes();
    CrowdScene scene(1000, false);
    for (int i = 0; i < 10; ++i) scene.world.Frame(1.0f / 60.0f);
    const long withCrowd = ResidentKilobytes();
    for (int i = 0; i < 1000; ++i) scene.rebuilder->Rebuild();
    const long warmed = ResidentKilobytes();
    for (int i = 0; i < 10000; ++i) scene.rebuilder->Rebuild();
    const long after = ResidentKilobytes();
    state.counters["crowd_kB"] = static_cast<double>(withCrowd - before);
    state.counters["rss_kB"] = static_cast<double>(withCrowd);
    state.counters["growth_kB_per_10k_rebuilds"] = static_cast<double>(after - warmed);
  }
}
BENCHMARK(BM_MemoryOverRebuilds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
