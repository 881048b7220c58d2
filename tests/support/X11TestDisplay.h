#pragma once
// The X server for window tests (the one DISPLAY names; tools/test runs the
// suite under xvfb-run), seen from the side of a host and of a user: a
// top-level window to embed in, the children of a window, pictures of a
// window, and pointer and keys sent through XTest as a user's would be.
//
// Without a display a test skips, unless MORVEK_REQUIRE_DISPLAY is set (as
// tools/test sets it): then it fails.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/graphics/RasterBitmap.h"

#define MORVEK_NEED_DISPLAY(display)                                              \
  do                                                                              \
  {                                                                               \
    if (!(display).IsOpen())                                                      \
    {                                                                             \
      if (X11TestDisplay::DisplayRequired())                                      \
        FAIL() << "no X display, and MORVEK_REQUIRE_DISPLAY is set";              \
      GTEST_SKIP() << "no X display (tools/test runs the suite under xvfb-run)"; \
    }                                                                             \
  } while (false)

class X11TestDisplay
{
public:
  using WindowId = unsigned long;

  X11TestDisplay();
  ~X11TestDisplay();
  X11TestDisplay(const X11TestDisplay&) = delete;
  X11TestDisplay& operator=(const X11TestDisplay&) = delete;

  static bool DisplayRequired();
  bool IsOpen() const { return mDisplay != nullptr; }

  // A mapped top-level window at (x, y), as a host's editor window; it goes
  // with the display.
  WindowId CreateHostWindow(int x, int y, int width, int height);
  // Destroys a window and its children, as a host that closes its window
  // before it tells the plug-in would.
  void DestroyWindow(WindowId window);
  std::vector<WindowId> Children(WindowId window);
  // Every window under the root, all levels down.
  int CountAllWindows();
  // What the window shows, as opaque RGBA.
  RasterBitmap Picture(WindowId window);
  bool IsShown(WindowId window);
  // The window that has the keyboard focus.
  WindowId Focus();

  // ---- A user's input, at points of a window ----
  void MoveTo(WindowId window, int x, int y);
  void Button(int button, bool down);
  void Click(WindowId window, int x, int y, int button = 1);
  void Key(const char* keysymName, bool down);
  void Tap(const char* keysymName);
  // Types characters that have a key of their own on the keyboard.
  void Type(const std::string& text);
  void Sync();

  // Draws over a window and asks its owner to draw it again, as another
  // window that covered it and went would.
  void SpoilAndExpose(WindowId window);

private:
  struct _XDisplay* mDisplay = nullptr;
};
