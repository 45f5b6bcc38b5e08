/*
 * Checks the pop-up that presents a newly unlocked crowd character, using the shipped game scene.
 * OpenOn sets the unlock list and the stage and then activates the pop-up, which places a copy of
 * a crowd template under CharHolder and writes its name. The tests inspect that copy: which
 * template it came from, that it only dances, and that making it leaves the random stream alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../stage/GameTestWorld.h"
#include "crowd/CrowdMember.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/NewCharacterNotice.h"
#include "progression/UiManager.h"
#include "stage/LevelManager.h"
#include "stage/TemplateRegistry.h"

namespace sk {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped game scene's notice, opened on a chosen stage.
class NewCharacterNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.LoadShippedGame());
    world().Frame(kFrame);
    notice = world().FindObjectOfType<NewCharacterNotice>();
    // The search by type passes over inactive objects, so null here proves the notice is hidden;
    // it is then reached through the pop-up reference in UiManager.
    ASSERT_EQ(notice, nullptr) << "the notice is hidden until a stage unlocks a character";
    ASSERT_TRUE(UiManager::instance && UiManager::instance->NewCharPopUP);
    popUp = UiManager::instance->NewCharPopUP.Get();
    notice = popUp->GetComponent<NewCharacterNotice>();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->CharHolder && notice->btn && notice->NameTxt);
  }

  void OpenOn(int stage, std::vector<std::int32_t> unlocks) {
    // The list and the stage must be set before SetActive, because the copy is made during
    // activation, not in the frame that follows.
    UiManager::instance->LevelToUnlock = std::move(unlocks);
    LevelManager::instance->LevelCount = stage;
    popUp->SetActive(true);
    world().Frame(kFrame);
  }
  GameObject* Copy() const {
    const Transform& holder = *notice->CharHolder.Get();
    // Returns null for several children as well as for none, so a leftover copy makes the caller's
    // check fail.
    return holder.childCount() == 1 ? &holder.GetChild(0)->gameObject() : nullptr;
  }
  const std::string& Template(std::size_t index) const { return TemplateRegistry::instance->NPC[index]->name(); }

  World& world() { return game.world(); }
  test::GameTestWorld game;
  GameObject* popUp = nullptr;
  NewCharacterNotice* notice = nullptr;
};

TEST_F(NewCharacterNoticeTest, ShowsTheCharacterTheStageUnlocksDancingAndItsName) {
  // The template is the stage's position in the unlock list plus one: 7 is at index 1 of {3, 7},
  // so template 2 is shown. A stage missing from the list falls back to template 1.
  const struct {
    const char* label;
    int stage;
    std::vector<std::int32_t> unlocks;
    std::size_t shown;
  } cases[] = {
      {"the second unlock shows template 2", 7, {3, 7}, 2},
      {"the first unlock shows template 1, never template 0", 3, {3, 7}, 1},
      {"a stage that unlocks nothing shows template 1", 5, {3, 7}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    OpenOn(c.stage, c.unlocks);
    GameObject* copy = Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(notice->NameTxt->text, Template(c.shown) + " UNLOCKED");
    EXPECT_EQ(copy->name(), Template(c.shown) + "(Clone)");
    const Transform& t = copy->transform();
    EXPECT_EQ(t.localPosition(), Vector3::Zero());
    EXPECT_EQ(t.localRotation(), Quaternion::Identity());
    EXPECT_EQ(t.localScale(), (Vector3{0.1f, 0.1f, 0.1f}));

    EXPECT_FALSE(copy->GetComponent<CrowdMember>()->enabled()) << "it does not run about";
    EXPECT_TRUE(copy->GetComponent<Rigidbody>()->isKinematic()) << "nor fall";
    for (const Collider* collider : copy->GetComponentsInChildren<Collider>(true))
      EXPECT_FALSE(collider->enabled()) << "nor stand in the map's way: " << collider->gameObject().name();
    const Animator* animator = copy->GetComponent<Animator>();
    const Vector3 placed = t.localPosition();
    // One and a half seconds, long enough to reach the dance and for any drift in position to
    // show.
    for (int i = 0; i < 90; ++i) world().Frame(kFrame);
    EXPECT_TRUE(animator->IsCurrentState("Dancing")) << animator->CurrentStateName();
    EXPECT_EQ(t.localPosition(), placed) << "it dances on the spot";

    // The copy is destroyed here, and the frame lets that take effect; otherwise the next case
    // would find two children and Copy() would return null.
    popUp->SetActive(false);
    world().Destroy(*copy);
    world().Frame(kFrame);
  }
}

TEST_F(NewCharacterNoticeTest, CloseButtonHidesTheNotice) {
  OpenOn(2, {2});
  ASSERT_TRUE(popUp->activeSelf());
  EXPECT_TRUE(notice->btn->Click());
  EXPECT_FALSE(popUp->activeSelf());
}

// The seeded course of a match must not depend on what the results screen shows.
TEST_F(NewCharacterNoticeTest, TheCopyDrawsNothingFromTheGamesRandomStream) {
  // Sets the fields directly instead of calling OpenOn, whose frame would let the rest of the game
  // draw random numbers between the two hashes.
  UiManager::instance->LevelToUnlock = {2};
  LevelManager::instance->LevelCount = 2;
  const std::uint64_t before = Random::StateHash();
  popUp->SetActive(true);
  EXPECT_EQ(Random::StateHash(), before);
  // Guards against an empty success: equal hashes mean something only if a copy was really made.
  ASSERT_NE(Copy(), nullptr);
}

TEST_F(NewCharacterNoticeTest, TooFewTemplatesIsAnErrorAndNoCopy) {
  // Leaves template 0 alone, while stage 2, first in its list, needs template 1.
  TemplateRegistry::instance->NPC.resize(1);
  LogCapture log;
  OpenOn(2, {2});
  EXPECT_EQ(notice->CharHolder->childCount(), 0);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("no crowd template 1"), std::string::npos) << log.Errors()[0];
}

}  // namespace
}  // namespace sk
