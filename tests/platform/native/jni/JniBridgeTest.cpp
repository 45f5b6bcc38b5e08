#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "TestJvm.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/native/MainThreadQueue.h"
#include "platform/native/jni/JniBridge.h"
#include "services/NativeCallback.h"
#include "services/Sdk.h"

namespace sk {
namespace {

using test::TestJniEnv;
using test::TestJvm;

// The tests' stand-in for the publisher's class (tests/platform/native/jni/java).
constexpr const char* kStandIn = "com/vx/mini_game/JSBridge";

// Small calls into the stand-in, to read what it did.
class StandIn {
 public:
  // A JNIEnv belongs to one thread and so does the local class reference, so a StandIn must be
  // used and destroyed on the thread that made it. The test thread does not return into Java
  // between calls, so nothing frees its local references for it; each one is deleted by hand.
  StandIn() : env_(TestJniEnv()), class_(env_->FindClass(kStandIn)) {}
  ~StandIn() { env_->DeleteLocalRef(class_); }

  bool AwaitAnswers() { return Checked(env_->CallStaticBooleanMethod(class_, Method("awaitAnswers", "()Z"))); }
  int SenderCount() { return Checked(env_->CallStaticIntMethod(class_, Method("senderCount", "()I"))); }

  std::vector<int> SentTo(int request) {
    auto array = static_cast<jintArray>(
        Checked(env_->CallStaticObjectMethod(class_, Method("sentTo", "(I)[I"), static_cast<jint>(request))));
    std::vector<int> values(static_cast<std::size_t>(env_->GetArrayLength(array)));
    env_->GetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), reinterpret_cast<jint*>(values.data()));
    env_->DeleteLocalRef(array);
    return values;
  }

  // Reads only the newest entry of the call list; an empty list gives an empty string, which
  // matches no method name.
  std::string LastCall() {
    auto array = static_cast<jobjectArray>(
        Checked(env_->CallStaticObjectMethod(class_, Method("calls", "()[Ljava/lang/String;"))));
    const jsize size = env_->GetArrayLength(array);
    std::string last;
    if (size > 0) {
      auto name = static_cast<jstring>(env_->GetObjectArrayElement(array, size - 1));
      // The characters belong to the VM until they are released, so they are copied into the
      // std::string first.
      const char* chars = env_->GetStringUTFChars(name, nullptr);
      last = chars;
      env_->ReleaseStringUTFChars(name, chars);
      env_->DeleteLocalRef(name);
    }
    env_->DeleteLocalRef(array);
    return last;
  }

  // Leaves a message in the static field failNext, which makes the next bridge method throw an
  // exception carrying it. Set it before the request that is meant to fail.
  void FailNext(const char* message) {
    jfieldID field = env_->GetStaticFieldID(class_, "failNext", "Ljava/lang/String;");
    jstring text = env_->NewStringUTF(message);
    env_->SetStaticObjectField(class_, field, text);
    env_->DeleteLocalRef(text);
  }

 private:
  // The stand-in's helpers do not throw; a call that did is a broken test.
  template <typename T>
  T Checked(T result) {
    // The Java call has already run when its result arrives here. A pending exception must be
    // cleared, because most JNI functions may not be called while one is pending; asking after
    // each call also keeps -Xcheck:jni from complaining about the helpers themselves.
    if (env_->ExceptionCheck()) {
      env_->ExceptionDescribe();
      env_->ExceptionClear();
      ADD_FAILURE() << "the stand-in threw";
    }
    return result;
  }

  jmethodID Method(const char* name, const char* signature) { return env_->GetStaticMethodID(class_, name, signature); }

  JNIEnv* env_;
  jclass class_;
};

class JniBridgeTest : public testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use the bridge without a
  // null check.
  void SetUp() override {
    bridge = JniBridge::Create(TestJvm(), Vx::Sdk::kBridgeClass, Vx::NativeCallback::kInterface);
    ASSERT_NE(bridge, nullptr);
  }

  // The order matters. Java must have finished sending before the collector can drop the last
  // proxies, and the VM's output is taken last so that it also covers the waiting and collecting.
  // Taking it empties the buffer for the next test.
  void TearDown() override {
    Vx::Sdk::Uninstall();
    EXPECT_TRUE(standIn.AwaitAnswers());
    EXPECT_TRUE(CollectUntil([] { return JniBridge::ProxiesHeldByJava() == 0; }))
        << JniBridge::ProxiesHeldByJava() << " proxies not released once Java dropped them";
    const std::string checkOutput = test::TakeJvmOutput();
    EXPECT_TRUE(checkOutput.empty()) << "-Xcheck:jni found a fault:\n" << checkOutput.substr(0, 2000);
  }

  // Runs Java's collector and finalizers until `done` holds, at most 20 s.
  static bool CollectUntil(const std::function<bool()>& done) {
    // System.gc() is only a request and a finalizer may need a further round, so both calls repeat
    // until the condition holds. The condition is asked once more at the end, so success in the
    // final round still counts.
    JNIEnv* env = TestJniEnv();
    jclass system = env->FindClass("java/lang/System");
    const jmethodID gc = env->GetStaticMethodID(system, "gc", "()V");
    const jmethodID runFinalization = env->GetStaticMethodID(system, "runFinalization", "()V");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < until) {
      env->CallStaticVoidMethod(system, gc);
      if (!env->ExceptionCheck()) env->CallStaticVoidMethod(system, runFinalization);
      if (env->ExceptionCheck()) break;
    }
    env->DeleteLocalRef(system);
    return done();
  }

  // Runs frames until `done` holds, at most `limit` of wall time.
  bool FramesUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    // The condition is tested before the first frame, so nothing runs if it already holds. The
    // short sleep gives Java's threads time to deliver between frames.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      world.Frame(0.016f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  World world;
  std::shared_ptr<JniBridge> bridge;
  StandIn standIn;
};

// Records, on the main thread, every state each of `count` video requests gets back.
struct VideoRequests {
  // Indexed by request number; each inner vector keeps the states in order of arrival.
  std::vector<std::vector<int>> received;
  std::size_t total = 0;
  // Once one callback arrives on another thread this stays false, so a single stray among many is
  // still seen at the end.
  bool onMainThread = true;
  // The thread that creates the struct counts as the main thread, so create it on the one that
  // runs the frames.
  std::thread::id mainThread = std::this_thread::get_id();

  // The callback captures this, so the struct must stay in place while answers can still arrive.
  // It looks its vector up by index each time, since a later request may resize received and move
  // the elements.
  Vx::AdCallback For(std::size_t request) {
    if (received.size() <= request) received.resize(request + 1);
    return [this, request](Vx::AdState state) {
      received[request].push_back(static_cast<int>(state));
      ++total;
      onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    };
  }
};

// Counts non-overlapping occurrences anywhere in the text, not just at line starts: "abab" holds
// "ab" twice. The prefix must not be empty, or the search position would never advance.
int CountLines(const std::string& text, std::string_view prefix) {
  int lines = 0;
  for (std::size_t at = 0; (at = text.find(prefix, at)) != std::string::npos; at += prefix.size()) ++lines;
  return lines;
}

// 10,000 requests with ten results each make 100,000 deliveries. Comparing whole vectors per
// request catches lost, doubled, misrouted and reordered results alike.
TEST_F(JniBridgeTest, EveryResultFromEightJavaThreadsReachesTheMainThreadOnceAndInOrder) {
  constexpr int kRequests = 10'000;  // ten results each
  Vx::Sdk::Install(bridge, world);
  VideoRequests requests;
  testing::internal::CaptureStdout();
  for (int request = 0; request < kRequests; ++request) {
    Vx::Sdk::showVideo(requests.For(static_cast<std::size_t>(request)));
    // Runs a frame after requests 99, 199 and so on, 100 in all, so results are drained while Java
    // threads are still adding more.
    if (request % 100 == 99) world.Frame(0.016f);  // the game goes on while the answers come
  }
  // First all results must have left Java, then the frames bring the queued ones to the callbacks.
  // Waiting in this order means the frame loop only has to empty what is already there.
  ASSERT_TRUE(standIn.AwaitAnswers());
  ASSERT_TRUE(FramesUntil([&] { return requests.total == kRequests * 10; }));
  // The loop above stops the moment the total is reached, so a surplus result still waiting would
  // go unnoticed; this frame would push the total past 100,000 and fail the check below.
  world.Frame(0.016f);  // nothing more arrives
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(requests.total, kRequests * 10u);
  EXPECT_EQ(CountLines(out, Vx::NativeCallback::kResultLine), kRequests * 10);
  EXPECT_TRUE(requests.onMainThread);
  // Confirms that the answers really came from eight threads; with a single sender the order
  // checks would prove little.
  EXPECT_EQ(standIn.SenderCount(), 8);
  // Every mismatch is counted, but only the first three are reported one by one, so a broad
  // failure does not print thousands of messages.
  int mismatched = 0;
  for (int request = 0; request < kRequests; ++request)
    if (requests.received[static_cast<std::size_t>(request)] != standIn.SentTo(request) && ++mismatched <= 3)
      ADD_FAILURE() << "request " << request << " got other results than were sent";
  EXPECT_EQ(mismatched, 0);
}

// method is the expected Java name and also names the test. gtest finds PrintTo through the type
// and prints that name instead of the raw bytes.
struct NamedCall {
  const char* method;
  std::function<void()> call;
  friend void PrintTo(const NamedCall& call, std::ostream* out) { *out << call.method; }
};

class JniBridgeCall : public JniBridgeTest, public testing::WithParamInterface<NamedCall> {};

TEST_P(JniBridgeCall, ReachesTheStaticMethodOfThatName) {
  Vx::Sdk::Install(bridge, world);
  LogCapture log;
  GetParam().call();
  EXPECT_EQ(standIn.LastCall(), GetParam().method);
  // The streamed text is evaluated only if the expectation fails, and then there is at least one
  // error, so front() is valid.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  ASSERT_TRUE(standIn.AwaitAnswers());
}

// The Java and C++ names agree except for the last case, where showMoreGame has to arrive as
// jumpLeisureSubject. The names become test name suffixes, so they must be unique and free of
// punctuation.
INSTANTIATE_TEST_SUITE_P(Sdk, JniBridgeCall,
                         testing::Values(NamedCall{"showVideo", [] { Vx::Sdk::showVideo([](Vx::AdState) {}); }},
                                         NamedCall{"showInter", [] { Vx::Sdk::showInter(); }},
                                         NamedCall{"showBanner", [] { Vx::Sdk::showBanner(); }},
                                         NamedCall{"showInterVideo", [] { Vx::Sdk::showInterVideo(); }},
                                         NamedCall{"hideBanner", [] { Vx::Sdk::hideBanner(); }},
                                         NamedCall{"hideInter", [] { Vx::Sdk::hideInter(); }},
                                         NamedCall{"showPrivacy", [] { Vx::Sdk::showPrivacy(); }},
                                         NamedCall{"jumpLeisureSubject", [] { Vx::Sdk::showMoreGame(); }}),
                         [](const auto& test) { return std::string(test.param.method); });

struct FailureCase {
  const char* name;
  std::function<void(JniBridge&, StandIn&)> request;
  const char* logged;
  friend void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }
};

class JniBridgeFailure : public JniBridgeTest, public testing::WithParamInterface<FailureCase> {};

// A failure must cost exactly one log entry and leave nothing behind. The second showVideo shows
// that: an exception still pending on this thread, or a bridge that gave up, would keep its answer
// from coming.
TEST_P(JniBridgeFailure, IsLoggedAndTheNextRequestIsAnswered) {
  Vx::Sdk::Install(bridge, world);
  LogCapture log;
  GetParam().request(*bridge, standIn);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors().front().find(GetParam().logged), std::string::npos) << log.Errors().front();

  VideoRequests next;
  testing::internal::CaptureStdout();
  Vx::Sdk::showVideo(next.For(0));
  ASSERT_TRUE(standIn.AwaitAnswers());
  EXPECT_TRUE(FramesUntil([&] { return next.total > 0; }, std::chrono::seconds(10)));
  testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(
    Java, JniBridgeFailure,
    testing::Values(
        FailureCase{"MethodThrows",
                    [](JniBridge&, StandIn& standIn) {
                      standIn.FailNext("no ad loaded");
                      Vx::Sdk::showVideo([](Vx::AdState) {});
                    },
                    "com/vx/mini_game/JSBridge.showVideo threw: java.lang.IllegalStateException: no ad loaded"},
        FailureCase{"PlainMethodThrows",
                    [](JniBridge&, StandIn& standIn) {
                      standIn.FailNext("privacy page missing");
                      Vx::Sdk::showPrivacy();
                    },
                    "JSBridge.showPrivacy threw: java.lang.IllegalStateException: privacy page missing"},
        FailureCase{"NoSuchMethod",
                    [](JniBridge& bridge, StandIn&) {
                      // The signature in the expected message follows from the argument: a
                      // NativeCallback gives the interface as the one parameter, with a void
                      // result.
                      bridge.CallStatic("showSplash", std::make_shared<Vx::NativeCallback>(MainThreadPoster()));
                    },
                    "no static method com/vx/mini_game/JSBridge.showSplash(Lcom/vx/Interface/NativeCallback;)V: "
                    "java.lang.NoSuchMethodError"},
        FailureCase{"ExceptionAlreadyPending",
                    [](JniBridge&, StandIn&) {
                      JNIEnv* env = TestJniEnv();
                      jclass error = env->FindClass("java/lang/RuntimeException");
                      // ThrowNew only marks the exception as pending and returns. DeleteLocalRef
                      // is among the few JNI functions allowed in that state, so the exception is
                      // still there when showInter begins.
                      env->ThrowNew(error, "left over");
                      env->DeleteLocalRef(error);
                      Vx::Sdk::showInter();
                    },
                    "an exception was pending before showInter: java.lang.RuntimeException: left over"}),
    [](const auto& test) { return std::string(test.param.name); });

// A proxy that only counts what reaches it.
struct CountingProxy : NativeProxy {
  // Atomic because results reach this proxy on Java's sending threads; the test below reads ten of
  // them without running a frame.
  std::atomic<int> results{0};
  void OnResult(std::int32_t) override { ++results; }
};

// Moving the pointer into the call leaves the test with only a weak reference, so whatever keeps
// the proxy alive afterwards is the bridge on Java's behalf. It may go only after the collector
// has found the Java object unreachable.
TEST_F(JniBridgeTest, AProxyIsReleasedOnceJavaHasDroppedIt) {
  auto proxy = std::make_shared<CountingProxy>();
  std::weak_ptr<CountingProxy> watched = proxy;
  bridge->CallStatic("showVideo", std::move(proxy));
  ASSERT_TRUE(standIn.AwaitAnswers());
  EXPECT_EQ(watched.lock()->results, 10) << "kept alive while Java holds it";

  EXPECT_TRUE(CollectUntil([&] { return watched.expired(); }));
  EXPECT_EQ(JniBridge::ProxiesHeldByJava(), 0u);
}

// Threads of the main thread group that Java sees: an attached native thread is one of them.
int LiveJavaThreads() {
  JNIEnv* env = TestJniEnv();
  jclass thread = env->FindClass("java/lang/Thread");
  const jint count = env->CallStaticIntMethod(thread, env->GetStaticMethodID(thread, "activeCount", "()I"));
  if (env->ExceptionCheck()) env->ExceptionClear();
  env->DeleteLocalRef(thread);
  return count;
}

// GetEnv succeeds only on an attached thread, and it is asked after CallStatic has returned, so
// the attachment must outlast the call. After join the thread count must be back at its old value,
// which shows the detach at the thread's end.
TEST_F(JniBridgeTest, AThreadTheVmDoesNotKnowIsAttachedForItsCallsAndDetachedWhenItEnds) {
  const int before = LiveJavaThreads();
  bool attached = false;
  std::thread([&] {
    bridge->CallStatic("hideBanner");
    JNIEnv* env = nullptr;
    attached = TestJvm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK;
  }).join();
  EXPECT_EQ(standIn.LastCall(), "hideBanner");
  EXPECT_TRUE(attached);
  EXPECT_EQ(LiveJavaThreads(), before);
}

// The dotted class name has to appear with slashes in the log, the form JNI looks classes up by.
// This test runs without the fixture, so it checks the VM's output itself.
TEST(JniBridgeCreate, AMissingClassIsLoggedAndGivesNoBridge) {
  LogCapture log;
  EXPECT_EQ(JniBridge::Create(TestJvm(), "com.vx.mini_game.NoSuchBridge", Vx::NativeCallback::kInterface), nullptr);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors().front().find("no class com/vx/mini_game/NoSuchBridge: java.lang.NoClassDefFoundError"),
            std::string::npos)
      << log.Errors().front();
  EXPECT_EQ(test::TakeJvmOutput(), "");
}

// The quiet -Xcheck:jni the other tests expect means something only if its complaints are caught.
TEST(JniCheck, ItsWarningsAreCaptured) {
  JNIEnv* env = TestJniEnv();
  jclass system = env->FindClass("java/lang/System");
  // nanoTime throws nothing, but the checker warns whenever another JNI call follows a Java call
  // without an exception check. Taking the output below also removes the warning, which would
  // otherwise fail the teardown of a later test.
  env->CallStaticLongMethod(system, env->GetStaticMethodID(system, "nanoTime", "()J"));
  jclass next = env->FindClass("java/lang/Object");  // the call above may throw: unchecked
  env->DeleteLocalRef(next);
  env->DeleteLocalRef(system);
  EXPECT_NE(test::TakeJvmOutput().find("WARNING in native method: JNI call made without checking exceptions"),
            std::string::npos);
}

}  // namespace
}  // namespace sk
