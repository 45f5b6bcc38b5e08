/*
 * Writes small content folders to disk, loads them through ContentLibrary into a World and checks
 * what the camera components received. The first test follows an authored scene from JSON field to
 * component value and on to the picture after one frame, where the winning view moves the main
 * camera. The second feeds in unusable scales and expects loading to fail with an error that names
 * the field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../TempDir.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace sk {
namespace {

// The field names are what level designers write; this pins them.
TEST(CameraContentTest, AuthoredViewsAndCameraLoadAndShow) {
  const test::TempDir root{"camera-content"};
  std::filesystem::create_directories(root / "scenes");
  std::filesystem::create_directories(root / "templates");
  std::ofstream(root / "scenes.json") << R"({"scenes": ["scenes/Game.json"]})";
  // Both views hang under one parent, and Hole is only a named object for ZoomIn to refer to. An
  // amplitudeGain of 0 keeps the noise from moving the camera, so the exact position check below
  // can hold.
  std::ofstream(root / "scenes/Game.json") << R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera",
        "fieldOfView": 50, "nearClipPlane": 0.5, "farClipPlane": 200, "pixelWidth": 720, "pixelHeight": 1280}]},
      {"name": "Hole", "position": [2, 0, 3]},
      {"name": "Views", "children": [
        {"name": "ZoomIn", "components": [{"type": "VirtualCamera", "priority": 12, "follow": "Hole",
          "followOffset": [0, 1.3, -0.5], "offsetScale": 2, "damping": 0.5, "lookAt": "Hole",
          "lookAtOffset": [0, 0, 1], "fieldOfView": 45,
          "noise": {"amplitudeGain": 0, "frequencyGain": 2, "positionAmplitude": 0.3,
                    "rotationAmplitude": 2, "frequency": 1}}]},
        {"name": "Far", "components": [{"type": "VirtualCamera", "priority": 11}]}]}]})";

  TypeRegistry registry;
  registry.Register<Camera>("Camera");
  registry.Register<VirtualCamera>("VirtualCamera");
  World world;
  ContentLibrary library(registry, root.path());
  std::optional<ContentError> error = library.LoadTemplates(world);
  // Runs only if the templates loaded, so the first error is the one reported.
  if (!error) error = library.BuildScene(world, 0);
  ASSERT_FALSE(error) << error->Message();

  Camera* camera = Camera::main(world);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->nearClipPlane, 0.5f);
  EXPECT_EQ(camera->farClipPlane, 200.0f);
  EXPECT_FLOAT_EQ(camera->aspect(), 720.0f / 1280.0f);

  auto* view = world.Find("Views/ZoomIn")->GetComponent<VirtualCamera>();
  ASSERT_NE(view, nullptr);
  Transform& hole = world.Find("Hole")->transform();
  // The authored name "Hole" has been resolved to that object's Transform.
  EXPECT_EQ(view->follow.Get(), &hole);
  EXPECT_EQ(view->lookAt.Get(), &hole);
  EXPECT_EQ(view->offsetScale, 2.0f);
  EXPECT_EQ(view->lookAtOffset, (Vector3{0, 0, 1}));
  EXPECT_EQ(view->damping, 0.5f);
  EXPECT_EQ(view->noise.frequencyGain, 2.0f);
  EXPECT_EQ(view->noise.positionAmplitude, 0.3f);
  EXPECT_EQ(view->noise.rotationAmplitude, 2.0f);
  EXPECT_EQ(view->noise.frequency, 1.0f);

  world.Frame(0.02f);
  // ZoomIn wins with priority 12 over 11.
  EXPECT_EQ(world.Service<CameraRig>().LiveCamera(), view);
  // Hole at (2, 0, 3) plus twice the offset (0, 1.3, -0.5) gives (2, 2.6, 2). The first frame
  // lands there exactly despite a damping of 0.5, so a new view starts in place without easing in.
  EXPECT_EQ(camera->transform().position(), (Vector3{2, 2.6f, 2.0f}));
  // The view's 45 replaces the 50 authored on the camera itself.
  EXPECT_EQ(camera->fieldOfView, 45.0f);
}

TEST(CameraContentTest, AnOffsetScaleThatCannotPlaceAViewIsRefusedByName) {
  // Covers zero, a negative value and one that is far too large; the text is pasted into the JSON
  // as a number.
  for (const char* scale : {"0", "-1", "1000"}) {
    SCOPED_TRACE(scale);
    const test::TempDir root{"camera-content-scale"};
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    std::ofstream(root / "scenes.json") << R"({"scenes": ["scenes/Game.json"]})";
    std::ofstream(root / "scenes/Game.json")
        << R"({"objects": [{"name": "View", "components": [{"type": "VirtualCamera", "offsetScale": )" << scale
        << "}]}]}";
    TypeRegistry registry;
    // The scene uses no other component type, so an error cannot come from an unregistered Camera.
    registry.Register<VirtualCamera>("VirtualCamera");
    World world;
    ContentLibrary library(registry, root.path());
    std::optional<ContentError> error = library.LoadTemplates(world);
    if (!error) error = library.BuildScene(world, 0);
    ASSERT_TRUE(error);
    // The message must contain the field name, so that the author can find the bad value.
    EXPECT_NE(error->Message().find("offsetScale"), std::string::npos) << error->Message();
  }
}

}  // namespace
}  // namespace sk
