#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sk {

class Button;
class GameObject;
class Text;
class Transform;

// Fills the new character notice of the results: a small dancing copy of the crowd character the
// stage unlocks, and its name. Its close button hides the notice.
class NewCharacterNotice : public Behaviour {
 public:
  Ref<Transform> CharHolder;  // where the copy stands in the notice
  Ref<Button> btn;            // the notice's close button
  Ref<Text> NameTxt;

  static constexpr float kCopyScale = 0.1f;
  static constexpr const char* kDanceState = "Dancing";

  void Start() override;
  void OnEnable() override;
  // The index of the first UIManger.LevelToUnlock entry equal to the current stage; 0 if none is.
  int CompleteRightLevel() const;
  void Close();

  static void Reflect(Reflector<NewCharacterNotice>& r);

 private:
  // A copy that only dances: it neither runs about nor falls, and its body stands in no one's way.
  static void MakeStill(GameObject& copy);
};

}  // namespace sk
