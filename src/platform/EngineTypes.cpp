/*
 * Fills the type registry with the engine's component types, each under a string name, in one pass
 * over the registry it is given. The calls do not depend on one another's results. A new engine
 * component needs its header included and its own line in the list; the game's behaviours, such as
 * those of the hole, are not registered here.
 */
#include "platform/EngineTypes.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Polygon2D.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sk {

void RegisterEngineTypes(TypeRegistry& registry) {
  // The string, not the C++ class name, is the key: renaming a class leaves content untouched,
  // while changing a string breaks content that refers to the old one.
  registry.Register<Rigidbody>("Rigidbody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<MeshCollider>("MeshCollider");
  registry.Register<CharacterJoint>("CharacterJoint");
  registry.Register<PhysicsSettings>("PhysicsSettings");
  registry.Register<Polygon2D>("Polygon2D");
  registry.Register<Animator>("Animator");
  registry.Register<DynamicJoystick>("DynamicJoystick");
  registry.Register<Image>("Image");
  registry.Register<Text>("Text");
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<RawImage>("RawImage");
  registry.Register<Button>("Button");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<Camera>("Camera");
  registry.Register<VirtualCamera>("VirtualCamera");
  registry.Register<ParticleSystem>("ParticleSystem");
}

}  // namespace sk
