/*
 * Walks the X server's window tree over one connection, opened on first use and shared by the
 * queries. FindDeepest and CountAll recurse through Children. Without a display, queries give an
 * empty list, 0 or -1.
 */
#include "XWindowTree.h"

#include <X11/Xlib.h>

#include <functional>

namespace x_tree
{
namespace
{
int IgnoreError(Display*, XErrorEvent*)
{
  return 0;
}

// One connection for the run; the server's windows are what it reads.
Display* TheDisplay()
{
  static Display* display = XOpenDisplay(nullptr);
  return display;
}
}

void PrepareLikeAJuceApplication()
{
  // Xlib wants this before its other calls. The handler set next is process-wide, so a window
  // destroyed mid-walk makes a query fail instead of ending the program.
  XInitThreads();
  XSetErrorHandler(IgnoreError);
}

std::vector<WindowId> Children(WindowId window)
{
  std::vector<WindowId> result;
  Display* display = TheDisplay();
  if (!display)
    return result;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XSync(display, False);
  if (XQueryTree(display, window, &root, &parent, &children, &count))
    result.assign(children, children + count);
  if (children)
    XFree(children);
  return result;
}

WindowId FindDeepest(WindowId top, int width, int height)
{
  Display* display = TheDisplay();
  if (!display)
    return 0;
  WindowId found = 0;
  // A parent is visited before its children and later matches overwrite earlier ones, so a match
  // nested inside another wins.
  std::function<void(WindowId)> visit = [&](WindowId window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) && attributes.width == width && attributes.height == height)
      found = window;
    for (WindowId child : Children(window))
      visit(child);
  };
  visit(top);
  return found;
}

int CountAll()
{
  Display* display = TheDisplay();
  if (!display)
    return -1;
  std::function<int(WindowId)> count = [&](WindowId window) {
    int total = 1;
    for (WindowId child : Children(window))
      total += count(child);
    return total;
  };
  // The recursion counts the root too: a root with two children, one holding a grandchild, gives 4
  // - 1 = 3.
  return count(DefaultRootWindow(display)) - 1;
}

WindowId Focus()
{
  Display* display = TheDisplay();
  if (!display)
    return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}
}  // namespace x_tree
