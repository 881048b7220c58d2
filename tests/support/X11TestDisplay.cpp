/*
 * Drives an X server through one connection, both as a host that owns windows and as a user whose
 * input XTest fakes. The constructor leaves mDisplay null when the server or its XTest extension
 * is not there; the window and input methods need it non-null, so IsOpen comes first. Xlib buffers
 * requests, and the XSync calls make the server handle them before a method returns or before it
 * reads state.
 */
#include "tests/support/X11TestDisplay.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <functional>

namespace
{
// Window tests check what happened; an error of a request about a window
// that has just gone is not one of those things.
int IgnoreErrors(Display*, XErrorEvent*)
{
  // Xlib ignores the value. Returning at all is what matters: its default handler ends the
  // process.
  return 0;
}
}

X11TestDisplay::X11TestDisplay()
{
  int event = 0, error = 0, major = 0, minor = 0;
  mDisplay = XOpenDisplay(nullptr);
  if (mDisplay && !XTestQueryExtension(mDisplay, &event, &error, &major, &minor))
  {
    XCloseDisplay(mDisplay);
    mDisplay = nullptr;
  }
  // The handler is process-wide, so it also covers connections that other code in the test opens.
  if (mDisplay)
    XSetErrorHandler(IgnoreErrors);
}

X11TestDisplay::~X11TestDisplay()
{
  if (mDisplay)
    XCloseDisplay(mDisplay);
}

bool X11TestDisplay::DisplayRequired()
{
  const char* required = std::getenv("MORVEK_REQUIRE_DISPLAY");
  // Unset, empty or starting with 0 means not required.
  return required && *required && *required != '0';
}

X11TestDisplay::WindowId X11TestDisplay::CreateHostWindow(int x, int y, int width, int height)
{
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(mDisplay, DefaultScreen(mDisplay));
  attributes.override_redirect = True;  // placed where asked, window manager or not
  const Window window =
    XCreateWindow(mDisplay, DefaultRootWindow(mDisplay), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                  CWBackPixel | CWOverrideRedirect, &attributes);
  XMapRaised(mDisplay, window);
  // After this round trip the window exists on the server, so its id can be used over another
  // connection.
  XSync(mDisplay, False);
  return window;
}

void X11TestDisplay::DestroyWindow(WindowId window)
{
  XDestroyWindow(mDisplay, window);
  XSync(mDisplay, False);
}

std::vector<X11TestDisplay::WindowId> X11TestDisplay::Children(WindowId window)
{
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<WindowId> result;
  XSync(mDisplay, False);
  if (XQueryTree(mDisplay, window, &root, &parent, &children, &count))
    result.assign(children, children + count);
  // The list belongs to Xlib's allocator, and it stays null for a window without children.
  if (children)
    XFree(children);
  return result;
}

int X11TestDisplay::CountAllWindows()
{
  // Counts the window itself plus its descendants, and the root is taken off at the end. A root
  // with one window that has two children gives 4 - 1 = 3.
  std::function<int(WindowId)> count = [&](WindowId window) {
    int total = 1;
    for (WindowId child : Children(window))
      total += count(child);
    return total;
  };
  return count(DefaultRootWindow(mDisplay)) - 1;
}

RasterBitmap X11TestDisplay::Picture(WindowId window)
{
  XWindowAttributes attributes{};
  XSync(mDisplay, False);
  if (!XGetWindowAttributes(mDisplay, window, &attributes))
    return RasterBitmap();
  // Yields null when the window is not viewable, for one; the error handler lets that come back as
  // an empty bitmap.
  XImage* image = XGetImage(mDisplay, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image)
    return RasterBitmap();
  RasterBitmap picture(attributes.width, attributes.height);
  // Moves the mask down to bit 0 and scales the field to 0..255. With mask 0xF800 the shift is 11
  // and the mask becomes 31, so a field of 16 gives 16 * 255 / 31 = 131. A zero mask gives 0, with
  // 1 as the divisor.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1))
    {
      mask >>= 1;
      ++shift;
    }
    return static_cast<uint8_t>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
  };
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x)
    {
      const unsigned long pixel = XGetPixel(image, x, y);
      uint8_t* out = picture.PixelAt(x, y);
      out[0] = channel(pixel, image->red_mask);
      out[1] = channel(pixel, image->green_mask);
      out[2] = channel(pixel, image->blue_mask);
      out[3] = 255;
    }
  XDestroyImage(image);
  return picture;
}

bool X11TestDisplay::IsShown(WindowId window)
{
  XWindowAttributes attributes{};
  XSync(mDisplay, False);
  // IsViewable also needs the ancestors mapped: a mapped child of an unmapped window does not
  // count as shown.
  return XGetWindowAttributes(mDisplay, window, &attributes) && attributes.map_state == IsViewable;
}

X11TestDisplay::WindowId X11TestDisplay::Focus()
{
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(mDisplay, &focus, &revert);
  return focus;
}

void X11TestDisplay::MoveTo(WindowId window, int x, int y)
{
  int rootX = 0, rootY = 0;
  Window child = 0;
  // XTest moves the pointer in root coordinates, so the window's point is translated first.
  XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
  XSync(mDisplay, False);
}

void X11TestDisplay::Button(int button, bool down)
{
  XTestFakeButtonEvent(mDisplay, static_cast<unsigned>(button), down ? True : False, CurrentTime);
  XSync(mDisplay, False);
}

void X11TestDisplay::Click(WindowId window, int x, int y, int button)
{
  // The pointer goes first: a button event carries no position and lands where the pointer is.
  MoveTo(window, x, y);
  Button(button, true);
  Button(button, false);
}

void X11TestDisplay::Key(const char* keysymName, bool down)
{
  const KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(keysymName));
  XTestFakeKeyEvent(mDisplay, code, down ? True : False, CurrentTime);
  XSync(mDisplay, False);
}

void X11TestDisplay::Tap(const char* keysymName)
{
  Key(keysymName, true);
  Key(keysymName, false);
}

void X11TestDisplay::Type(const std::string& text)
{
  for (char character : text)
  {
    // Latin-1 keysyms equal their character codes; the unsigned cast keeps codes above 127 from
    // turning negative.
    const KeySym keysym = static_cast<unsigned char>(character);
    const KeyCode code = XKeysymToKeycode(mDisplay, keysym);
    // Level 0 is the key without Shift. For 'A' it holds 'a', which differs, so Shift is held
    // around the key.
    const bool shifted = XkbKeycodeToKeysym(mDisplay, code, 0, 0) != keysym;
    if (shifted)
      Key("Shift_L", true);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    if (shifted)
      Key("Shift_L", false);
    XSync(mDisplay, False);
  }
}

void X11TestDisplay::Sync()
{
  XSync(mDisplay, False);
}

void X11TestDisplay::SpoilAndExpose(WindowId window)
{
  XWindowAttributes attributes{};
  XGetWindowAttributes(mDisplay, window, &attributes);
  GC gc = XCreateGC(mDisplay, window, 0, nullptr);
  XSetForeground(mDisplay, gc, WhitePixel(mDisplay, DefaultScreen(mDisplay)));
  XFillRectangle(mDisplay, window, gc, 0, 0, static_cast<unsigned>(attributes.width),
                 static_cast<unsigned>(attributes.height));
  XFreeGC(mDisplay, gc);
  // Zero width and height reach to the window's far edges, and True asks for the Expose event.
  XClearArea(mDisplay, window, 0, 0, 0, 0, True);  // no background to clear: only the Expose
  XSync(mDisplay, False);
}
