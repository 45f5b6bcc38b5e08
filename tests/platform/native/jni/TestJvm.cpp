/*
 * Starts one Java VM on first use and keeps it for the whole process, collecting all it prints in
 * a string that tests can take and clear. The VM may print from several threads, so a mutex guards
 * the string.
 */
#include "TestJvm.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sk::test {
namespace {

std::mutex& OutputMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& Output() {
  static std::string output;
  return output;
}

// Every line the VM prints comes through here instead of its own stdout.
jint JNICALL CaptureOutput(FILE*, const char* format, va_list args) {
  // A va_list can be read only once, so the measuring pass works on a copy and the formatting pass
  // on the original.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return length;
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  std::lock_guard lock(OutputMutex());
  Output().append(text.data(), static_cast<std::size_t>(length));
  return length;
}

JavaVM* StartJvm() {
  // The options point into this string, so it must live until JNI_CreateJavaVM returns.
  std::string classPath = std::string("-Djava.class.path=") + SINKHOLE_JNI_CLASS_PATH;
  JavaVMOption options[] = {
      {const_cast<char*>(classPath.c_str()), nullptr},
      {const_cast<char*>("-Xcheck:jni"), nullptr},
      {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CaptureOutput)},
  };
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_10;
  args.nOptions = sizeof(options) / sizeof(options[0]);
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    std::fprintf(stderr, "TestJvm: JNI_CreateJavaVM failed (class path %s)\n", SINKHOLE_JNI_CLASS_PATH);
    std::abort();
  }
  return vm;
}

}  // namespace

JavaVM* TestJvm() {
  static JavaVM* vm = StartJvm();
  return vm;
}

JNIEnv* TestJniEnv() {
  // Stays null on a thread that is not attached to the VM; the thread that first called TestJvm is
  // attached by the VM's creation.
  JNIEnv* env = nullptr;
  TestJvm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  return env;
}

std::string TakeJvmOutput() {
  std::lock_guard lock(OutputMutex());
  return std::exchange(Output(), {});
}

}  // namespace sk::test
