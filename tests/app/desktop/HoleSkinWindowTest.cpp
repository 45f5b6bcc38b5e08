// The worn skin on the opening, in the built program's window: each family looks its own.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>
#include <string>

#include "../../TempDir.h"
#include "WindowRun.h"
#include "app/desktop/Screenshot.h"
#include "platform/storage/SettingsStore.h"
#include "progression/StoredKeys.h"

namespace {

using sk::test::Outcome;
using sk::test::TempDir;

// What the edge round the opening shows: the share of it that is plain ground, and the mean
// colour of the rest.
struct Edge {
  float groundShare = 0.0f;
  float r = 0.0f, g = 0.0f, b = 0.0f;
};

// Runs the shipped game a moment into a match with `family`/`id` stored as the chosen skin and
// reads the band just outside the opening (below the HUD).
Edge EdgeInWindow(int family, int id) {
  const TempDir dir{"window-skin-" + std::to_string(family) + "-" + std::to_string(id)};
  {
    auto opened = sk::SettingsStore::Open(dir / "store.db");
    EXPECT_TRUE(opened) << opened.error;
    if (!opened) return {};
    sk::StoredKeys::SkinType.Set(*opened.store, family);
    sk::StoredKeys::SkinID.Set(*opened.store, id);
  }
  const auto png = dir / "skin.png";
  // The pilot's first touch puts the start screen away, so that the whole edge is in view.
  const Outcome run = sk::test::RunInWindow("dummy", "--frames 100 --autopilot --seed 1 --screenshot " + png.string() +
                                                         " --store " + (dir / "store.db").string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::regex where("opening on screen at ([0-9]+), ([0-9]+) radius ([0-9]+) px");
  std::smatch m;
  if (!std::regex_search(run.output, m, where)) {
    ADD_FAILURE() << run.output;
    return {};
  }
  const float cx = std::stof(m[1]), cy = std::stof(m[2]), radius = std::stof(m[3]);
  const sk::desktop::Picture picture = sk::desktop::ReadPng(png);
  Edge edge;
  int samples = 0, ground = 0, rest = 0;
  // The left and right of the edge only: the view looks down at a slant, so only across the
  // middle does the band lie at the opening's screen radius.
  for (float at = 1.04f; at <= 1.12f; at += 0.02f)
    for (int step = -20; step <= 20; ++step)
      for (const float side : {-1.0f, 1.0f}) {
        const float a = static_cast<float>(step) * std::numbers::pi_v<float> / 180.0f;
        const int x = static_cast<int>(cx + side * at * radius * std::cos(a));
        const int y = static_cast<int>(cy + at * radius * std::sin(a));
        if (x < 0 || x >= picture.width || y < 0 || y >= picture.height) continue;
        const std::uint8_t* p = picture.Pixel(x, y);
        ++samples;
        if (p[1] > p[0] + 10 && p[1] > p[2] + 10) {
          ++ground;
          continue;
        }
        ++rest;
        edge.r += p[0];
        edge.g += p[1];
        edge.b += p[2];
      }
  EXPECT_GT(samples, 300) << "the edge should be in view";
  edge.groundShare = samples ? static_cast<float>(ground) / static_cast<float>(samples) : 0.0f;
  if (rest) {
    edge.r /= static_cast<float>(rest);
    edge.g /= static_cast<float>(rest);
    edge.b /= static_cast<float>(rest);
  }
  return edge;
}

TEST(HoleSkinWindow, ThePlainLookLeavesTheGroundAndEachFamilysSkinDressesTheEdgeInItsColours) {
  if (!sk::test::HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  const Edge plain = EdgeInWindow(0, 0);
  // The gem skin "ember": a brown band with orange teeth; the video skin "zero day": a black band
  // with yellow teeth.
  const Edge ember = EdgeInWindow(1, 2);
  const Edge zeroDay = EdgeInWindow(2, 4);
  EXPECT_GT(plain.groundShare, 0.6f);
  EXPECT_LT(ember.groundShare, 0.3f);
  EXPECT_LT(zeroDay.groundShare, 0.3f);
  EXPECT_GT(ember.r, ember.g + 15.0f) << ember.r << " " << ember.g << " " << ember.b;
  EXPECT_LT(std::fabs(zeroDay.r - zeroDay.g), 15.0f) << zeroDay.r << " " << zeroDay.g << " " << zeroDay.b;
  EXPECT_GT(zeroDay.g, zeroDay.b + 10.0f) << zeroDay.r << " " << zeroDay.g << " " << zeroDay.b;
}

}  // namespace
