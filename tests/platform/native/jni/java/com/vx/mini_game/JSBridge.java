package com.vx.mini_game;

import com.vx.Interface.NativeCallback;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.Random;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * A stand-in for the publisher's bridge class in the tests: every show request is answered from a
 * pool of threads of its own with a random sequence of results (one SUCC at most), as an SDK
 * would. It keeps what it sent, per request in the order made, and drops the callbacks once done.
 */
public final class JSBridge {
  public static final int RESULTS_PER_REQUEST = 10;
  private static final int[] NOT_REWARDING = {0, 2, 3, 4};

  private static ExecutorService answerers = Executors.newFixedThreadPool(8);
  private static final List<int[]> sent = new ArrayList<>();
  private static final List<String> calls = new ArrayList<>();
  private static final Set<Long> senders = new HashSet<>();
  // Kept until answered, in a hashed set as an SDK may keep them.
  private static final Set<NativeCallback> waiting = new HashSet<>();
  /** When set, the next call throws an IllegalStateException with this message. */
  public static volatile String failNext;

  private JSBridge() {}

  public static void showVideo(NativeCallback callback) { answer("showVideo", callback); }
  public static void showInter(NativeCallback callback) { answer("showInter", callback); }
  public static void showBanner(NativeCallback callback) { answer("showBanner", callback); }
  public static void showInterVideo(NativeCallback callback) { answer("showInterVideo", callback); }
  public static void hideBanner() { record("hideBanner"); }
  public static void hideInter() { record("hideInter"); }
  public static void showPrivacy() { record("showPrivacy"); }
  public static void jumpLeisureSubject() { record("jumpLeisureSubject"); }

  /** Waits until every answer scheduled so far has been sent; false after a minute. */
  public static boolean awaitAnswers() throws InterruptedException {
    ExecutorService done = answerers;
    answerers = Executors.newFixedThreadPool(8);
    done.shutdown();
    return done.awaitTermination(1, TimeUnit.MINUTES);
  }

  /** What request {@code index} (in the order made) was answered with. */
  public static synchronized int[] sentTo(int index) { return sent.get(index); }

  public static synchronized String[] calls() { return calls.toArray(new String[0]); }

  /** How many threads have sent results. */
  public static synchronized int senderCount() { return senders.size(); }

  private static synchronized void record(String method) {
    calls.add(method);
    String failure = failNext;
    if (failure != null) {
      failNext = null;
      throw new IllegalStateException(failure);
    }
  }

  private static synchronized void answer(String method, NativeCallback callback) {
    record(method);
    Random random = new Random(sent.size());
    int[] results = new int[RESULTS_PER_REQUEST];
    for (int i = 0; i < results.length; ++i) results[i] = NOT_REWARDING[random.nextInt(NOT_REWARDING.length)];
    if (random.nextBoolean()) results[random.nextInt(results.length)] = 1;
    sent.add(results);
    if (!waiting.add(callback)) throw new IllegalStateException("one callback handed over twice");
    answerers.execute(() -> {
      synchronized (JSBridge.class) {
        senders.add(Thread.currentThread().getId());
      }
      for (int result : results) callback.onResult(result);
      synchronized (JSBridge.class) {
        waiting.remove(callback);
      }
    });
  }
}
