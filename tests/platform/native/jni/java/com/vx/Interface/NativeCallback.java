package com.vx.Interface;

/** The publisher's callback interface, as the game's tests know it. */
public interface NativeCallback {
  void onResult(int adState);
}
