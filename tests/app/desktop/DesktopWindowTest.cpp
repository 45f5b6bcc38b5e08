// The built program in a window of its own X server (WindowRun.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "../../TempDir.h"
#include "WindowRun.h"
#include "app/desktop/Screenshot.h"

namespace {

using sk::test::HaveXvfbRun;
using sk::test::Outcome;
using sk::test::RunCommand;
using sk::test::RunInWindow;
using sk::test::TempDir;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

float Luminance(const std::uint8_t* p) { return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]; }

// A body's colours (skin, cloth) against the green ground: red or blue ahead of green.
bool FigurePixel(const std::uint8_t* p) { return Luminance(p) > 45.0f && (p[0] > p[1] + 12 || p[2] > p[1] + 12); }

TEST(DesktopWindow, CrowdPhaseScreenshotShowsTheOpeningAndTheCrowdAroundIt) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  const TempDir dir{"window-crowd"};
  const auto png = dir / "crowd.png";
  // A few seconds in, the pilot has drawn the hole to the crowd and the first members tumble in.
  const Outcome run = RunInWindow("dummy", "--frames 262 --autopilot --seed 1 --screenshot " + png.string() +
                                               " --store " + (dir / "store.db").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::regex where(
      "opening on screen at ([0-9]+), ([0-9]+) radius ([0-9]+) px; ([0-9]+) crowd members drawn, ([0-9]+) of them on "
      "screen");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.output, m, where)) << run.output;
  const int cx = std::stoi(m[1]), cy = std::stoi(m[2]), radius = std::stoi(m[3]);
  EXPECT_GT(std::stoi(m[4]), 0);
  EXPECT_GT(std::stoi(m[5]), 0);

  const sk::desktop::Picture picture = sk::desktop::ReadPng(png);
  ASSERT_EQ(picture.width, 540);
  ASSERT_EQ(picture.height, 960);
  ASSERT_GT(radius, 10) << "the opening should be plainly visible from the follow view";
  ASSERT_TRUE(cx > radius && cx < picture.width - radius && cy > radius && cy < picture.height - radius);

  // Inside the opening (the middle half of its radius): the dark pit, with room for a body
  // falling through.
  int inside = 0, dark = 0;
  for (int y = cy - radius / 2; y <= cy + radius / 2; ++y)
    for (int x = cx - radius / 2; x <= cx + radius / 2; ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius / 4) continue;
      ++inside;
      if (Luminance(picture.Pixel(x, y)) < 40.0f) ++dark;
    }
  EXPECT_GT(dark, inside * 8 / 10) << dark << " of " << inside << " pixels in the opening are dark";

  // Around it and tumbling in: crowd members. The HUD across the top quarter is left out, so that
  // its coloured bars do not pass for bodies.
  int figures = 0, ground = 0;
  for (int y = picture.height / 4; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.Pixel(x, y);
      if (FigurePixel(p)) ++figures;
      if (p[1] > p[0] && p[1] > p[2] && Luminance(p) > 100.0f) ++ground;
    }
  EXPECT_GT(figures, 40) << "crowd members around the opening";
  EXPECT_GT(ground, picture.width * picture.height / 4) << "the ground fills most of the view";
}

TEST(DesktopWindow, OpensAndClosesCleanlyWithOrWithoutASoundDevice) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  struct Case {
    const char* driver;
    int silentLines;  // "without sound" lines expected
  };
  // "dummy" is a device that plays into nothing; a driver that does not exist is a machine
  // without any sound device.
  const Case cases[] = {{"dummy", 0}, {"no_such_device", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    const TempDir dir{std::string("window-audio-") + c.driver};
    const Outcome run = RunInWindow(c.driver, "--frames 20 --store " + (dir / "store.db").string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "without sound"), c.silentLines) << run.output;
    EXPECT_EQ(Count(run.output, "first frame after"), 1) << run.output;
    EXPECT_EQ(Count(run.output, "autoplaying headless"), 0) << run.output;
  }
}

TEST(DesktopWindow, WithoutADisplayTheRunFallsBackToHeadlessAutoplay) {
  const TempDir dir{"window-nodisplay"};
  const Outcome run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                 std::string(SINKHOLE_BINARY) + " --frames 30 --store " + (dir / "store.db").string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Count(run.output, "no display"), 1) << run.output;
  EXPECT_EQ(Count(run.output, "autoplaying headless"), 1) << run.output;
  EXPECT_NE(run.output.find("ran 30 frames"), std::string::npos) << run.output;
}

}  // namespace
