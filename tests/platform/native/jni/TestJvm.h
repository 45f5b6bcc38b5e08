#pragma once

#include <jni.h>

#include <string>

namespace sk::test {

// The one Java VM of the test process (HotSpot allows one per process, ever), started on first
// use with the game's and the tests' Java classes and -Xcheck:jni.
JavaVM* TestJvm();
JNIEnv* TestJniEnv();

// What the VM has printed since the last call (its -Xcheck:jni warnings go there), then forgets it.
std::string TakeJvmOutput();

}  // namespace sk::test
