// Which crowd members the hole's catchment knocks over, on a shipped crowd template with real
// physics. A member in the air (the hop of getting up ends inside the catchment) is left
// standing: limp there, its root would hang where its ground check never finds ground, and
// the first stage, which has no countdown, would never end. It is knocked over by the stay
// handler once it has landed, with or without the magnet, so the knock-over is late, not lost.
#include <gtest/gtest.h>

#include "../crowd/CrowdMemberTestScene.h"
#include "progression/UiManager.h"

namespace sk::test {
namespace {

class KnockOverTest : public CrowdMemberTest {
 protected:
  void SetUp() override {
    CrowdMemberTest::SetUp();
    GameObject& holder = world().CreateGameObject("UI");
    holder.SetActive(false);  // only its magnet flag is read
    ui = &holder.AddComponent<UiManager>();
    UiManager::instance = *ui;
  }

  UiManager* ui = nullptr;
};

TEST_F(KnockOverTest, OnlyAMemberOnTheGroundIsKnockedOverOnEntryAndWhileInside) {
  enum class Event { Enter, Stay };
  struct Case {
    const char* name;
    bool airborne;
    Event event;
    bool magnet;
    bool knockedOver;
  };
  const Case cases[] = {
      {"on the ground, enters", false, Event::Enter, false, true},
      {"on the ground, enters, magnet", false, Event::Enter, true, true},
      {"on the ground, stays", false, Event::Stay, false, true},
      {"on the ground, stays, magnet", false, Event::Stay, true, true},
      {"in the air, enters", true, Event::Enter, false, false},
      {"in the air, enters, magnet", true, Event::Enter, true, false},
      {"in the air, stays", true, Event::Stay, false, false},
      {"in the air, stays, magnet", true, Event::Stay, true, false},
  };
  float x = -8.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<CrowdMember> member = Spawn("Stroller", {x, 0.0f, 6.0f});
    x += 2.0f;
    member->Speed = 0.0f;
    Run(0.5f);
    ASSERT_TRUE(member->IsGrounded());
    if (c.airborne) {
      member->transform().SetPosition({member->transform().position().x, 1.5f, 6.0f});
      Run(kStep);
      ASSERT_FALSE(member->IsGrounded());
    }
    ui->isMagnet = c.magnet;
    Collider& root = *member->npcCollider;
    if (c.event == Event::Enter)
      holeModifier->OnTriggerEnter(root);
    else
      holeModifier->OnTriggerStay(root);
    EXPECT_EQ(member->bIsRagdoll, c.knockedOver);
    EXPECT_EQ(member->transform().GetChild(1)->gameObject().activeSelf(), c.knockedOver) << "fall marker";
    if (c.knockedOver) {
      ASSERT_TRUE(RunUntil(member->respawn + 0.5f, [&] { return !member->bIsRagdoll; })) << "it gets up again";
    }
    world().Destroy(member->gameObject());
    Run(kStep);
  }
}

// The airborne member of the table, once it has landed inside the catchment.
TEST_F(KnockOverTest, AMemberThatLandsInsideIsKnockedOverByTheStay) {
  Ref<CrowdMember> member = Spawn("Stroller", {0.0f, 1.5f, 6.0f});
  member->Speed = 0.0f;
  Run(kStep);
  Collider& root = *member->npcCollider;
  holeModifier->OnTriggerEnter(root);
  ASSERT_FALSE(member->bIsRagdoll) << "not in the air";
  ASSERT_TRUE(RunUntil(2.0f, [&] {
    holeModifier->OnTriggerStay(root);
    return member->bIsRagdoll;
  }));
  EXPECT_TRUE(member->IsGrounded());
}

}  // namespace
}  // namespace sk::test
