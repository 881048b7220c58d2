/*
 * Puts the editor's surface into an X11 child window of the host over its own xcb connection, and
 * turns X events into calls on the graphics. OpenWindow builds the connection, pixel format and
 * window, then hands the descriptor to the host's run loop; from then on the descriptor and the
 * redraw timer both lead into DispatchEvents and HandleEvent. Drawing goes the other way: Present
 * composes the surface and the open value entry into mComposed, compares that with mShown, and
 * SendImage converts the chosen areas to the visual's pixels. The value entry is painted by this
 * code rather than being a window, so taking and returning the keyboard focus is done here as
 * well. Calls into the graphics may close the window, which is why mX is tested again after them.
 */
#include "kit/graphics/x11/X11EditorPlatform.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kit/core/KitTrace.h"
#include "kit/graphics/IGraphics.h"

namespace
{
// Replies and events that xcb hands out are freed by their receiver.
struct FreeDeleter
{
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbPointer = std::unique_ptr<T, FreeDeleter>;

// How one colour channel lands in a pixel value of the visual.
struct ChannelPlacement
{
  int shift = 0;
  int bits = 0;
};

// Splits a contiguous colour mask into its lowest bit position and its width. For 0x07e0 the first
// loop shifts five times and the second counts six ones, so shift is 5 and bits is 6.
ChannelPlacement PlacementOf(uint32_t mask)
{
  ChannelPlacement placement;
  // Without this return the loop below would never end, since a zero mask has no set bit to stop
  // at.
  if (mask == 0)
    return placement;
  while (!(mask & 1u))
  {
    mask >>= 1;
    ++placement.shift;
  }
  while (mask & 1u)
  {
    mask >>= 1;
    ++placement.bits;
  }
  return placement;
}

// Brings an 8-bit value to the channel's width and moves it into place. With shift 5 and bits 6,
// the value 200 becomes 200 >> 2 = 50 and then 50 << 5 = 1600; a 10-bit channel would take 200 <<
// 2 = 800 before the shift.
uint32_t PlaceChannel(uint8_t value, const ChannelPlacement& placement)
{
  if (placement.bits <= 0)
    return 0;
  const uint32_t scaled = placement.bits >= 8 ? static_cast<uint32_t>(value) << (placement.bits - 8)
                                              : static_cast<uint32_t>(value) >> (8 - placement.bits);
  return scaled << placement.shift;
}

// X reports the state as it was just before the event: a press does not yet include its own
// button, and a release still does. The button handlers therefore overwrite left and right
// themselves; drags use them as they come.
MouseModifiers ModifiersOf(uint16_t state)
{
  MouseModifiers modifiers;
  modifiers.left = (state & XCB_BUTTON_MASK_1) != 0;
  modifiers.right = (state & XCB_BUTTON_MASK_3) != 0;
  modifiers.shift = (state & XCB_MOD_MASK_SHIFT) != 0;
  modifiers.control = (state & XCB_MOD_MASK_CONTROL) != 0;
  modifiers.alt = (state & XCB_MOD_MASK_1) != 0;
  return modifiers;
}

// The keypad's keysyms form one block, so a range test is enough to tell the keys whose level Num
// Lock chooses.
bool IsKeypadKeysym(uint32_t keysym)
{
  return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}
}

// Everything that exists only while the window is open.
struct X11EditorPlatform::Connection
{
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  // Once this is set, the window and its graphics context must not be named in requests any more;
  // Present, TakeKeyboardFocus and CloseWindow check it.
  bool windowGone = false;  // destroyed with the host's window before we closed it
  uint8_t depth = 0;
  int bitsPerPixel = 0;
  int scanlinePad = 32;
  bool lsbFirst = true;
  ChannelPlacement red, green, blue;
  uint32_t unusedBits = 0;  // bits of the depth outside the colour masks: set (alpha where there is one)
  // The upper limit for one request in bytes, from which SendImage works out how many rows it can
  // send at once.
  size_t maxRequestBytes = 0;
  bool grabbed = false;
  // The window that had the focus before we first took it; it is meaningful only while tookFocus
  // is set.
  xcb_window_t previousFocus = XCB_NONE;
  bool tookFocus = false;

  xcb_keycode_t minKeycode = 0;
  int keysymsPerKeycode = 0;
  // The server's table flattened: keysymsPerKeycode entries for each key, starting with the key
  // minKeycode.
  std::vector<xcb_keysym_t> keysyms;

  // Also runs when OpenWindow gives up early, so each failing return there drops the connection
  // and with it whatever the server made for it. A connection in error state has to be
  // disconnected too.
  ~Connection()
  {
    if (connection)
      xcb_disconnect(connection);
  }

  // Reads the whole table in one round trip, when the window opens and again when the server
  // reports a changed keyboard mapping.
  void FetchKeyboardMapping()
  {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    minKeycode = setup->min_keycode;
    // Both ends count. Keycodes lie between 8 and 255, so this is at most 248 and fits the
    // request's 8-bit count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    XcbPointer<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr));
    // Cleared before the reply is looked at, so that after a failed request KeysymOf returns 0 for
    // each key instead of reading a stale table.
    keysyms.clear();
    keysymsPerKeycode = 0;
    if (!reply)
      return;
    keysymsPerKeycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* first = xcb_get_keyboard_mapping_keysyms(reply.get());
    keysyms.assign(first, first + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
  }

  // The keysym of a key in the first group, at the level Shift and Num Lock choose.
  uint32_t KeysymOf(xcb_keycode_t keycode, uint16_t state) const
  {
    if (keysymsPerKeycode <= 0 || keycode < minKeycode)
      return 0;
    // The key's first entry in the flat table: keycode 38 with a minimum of 8 and 7 keysyms per
    // key starts at 30 * 7 = 210.
    const size_t base = static_cast<size_t>(keycode - minKeycode) * static_cast<size_t>(keysymsPerKeycode);
    if (base >= keysyms.size())
      return 0;
    const uint32_t lower = keysyms[base];
    // A key with nothing at its second level gives its first level with Shift as well.
    const uint32_t upper = keysymsPerKeycode > 1 && keysyms[base + 1] != 0 ? keysyms[base + 1] : lower;
    const bool shift = (state & XCB_MOD_MASK_SHIFT) != 0;
    // On the keypad, Num Lock selects the upper level and Shift undoes it. A key with Home below
    // and 7 above gives 7 with Num Lock alone, and Home with Num Lock and Shift.
    if (IsKeypadKeysym(upper) && (state & XCB_MOD_MASK_2))  // Num Lock
      return shift ? lower : upper;
    return shift ? upper : lower;
  }

  // Takes the first three bytes of a surface pixel; the fourth is not read, because the bits
  // outside the colour masks are set regardless.
  uint32_t PixelOf(const uint8_t* rgba) const
  {
    return PlaceChannel(rgba[0], red) | PlaceChannel(rgba[1], green) | PlaceChannel(rgba[2], blue) | unusedBits;
  }

  // The length of an image row as the server expects it, rounded up to the scanline pad. Three
  // pixels of 24 bits are 72 bits, which a pad of 32 rounds up to 96 bits, or 12 bytes.
  size_t RowBytes(int width) const
  {
    const size_t bits = static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel);
    const size_t pad = static_cast<size_t>(scanlinePad > 0 ? scanlinePad : 32);
    return (bits + pad - 1) / pad * pad / 8;
  }
};

X11EditorPlatform::X11EditorPlatform() = default;

X11EditorPlatform::~X11EditorPlatform()
{
  CloseWindow();
}

uint32_t X11EditorPlatform::WindowId() const
{
  return mX ? mX->window : 0;
}

// ---- Window ----

bool X11EditorPlatform::OpenWindow(void* parentWindow, EditorRunLoop* runLoop, int width, int height)
{
  // Opening again replaces the window that is open, even when the new attempt then fails.
  CloseWindow();
  // The host passes the window's id itself in the pointer's value, so it is converted and never
  // dereferenced.
  const auto parent = static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(parentWindow));
  if (!runLoop || parent == XCB_NONE || width <= 0 || height <= 0)
    return false;

  // Everything is built in this local object and moved to mX only at the end, so a failing return
  // leaves the platform closed.
  auto x = std::make_unique<Connection>();
  // A connection of our own to the default display, separate from the host's. xcb_connect returns
  // an object even on failure, so the error has to be asked for.
  x->connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x->connection))
  {
    KitTrace("X11EditorPlatform::OpenWindow", "no X display");
    return false;
  }
  xcb_connection_t* connection = x->connection;
  const xcb_setup_t* setup = xcb_get_setup(connection);

  // The screen of the host's window, and its visual, which we draw in.
  XcbPointer<xcb_get_geometry_reply_t> geometry(
    xcb_get_geometry_reply(connection, xcb_get_geometry(connection, parent), nullptr));
  if (!geometry)
  {
    KitTrace("X11EditorPlatform::OpenWindow", "the host's window does not exist");
    return false;
  }
  const xcb_screen_t* screen = nullptr;
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it))
    if (it.data->root == geometry->root)
      screen = it.data;
  const xcb_visualtype_t* visual = nullptr;
  if (screen)
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen); depths.rem && !visual;
         xcb_depth_next(&depths))
      for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
           xcb_visualtype_next(&visuals))
        if (visuals.data->visual_id == screen->root_visual)
          visual = visuals.data;
  // Pixels are made from the colour masks, which hold for true colour alone.
  if (!screen || !visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
  {
    KitTrace("X11EditorPlatform::OpenWindow", "no true-colour visual");
    return false;
  }
  x->depth = screen->root_depth;
  const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
  // The bits per pixel can differ from the depth, for example 32 bits holding a depth of 24, so
  // they are looked up in the server's format list. If no format matches, bitsPerPixel stays 0 and
  // the test below refuses it.
  for (int index = 0; index < xcb_setup_pixmap_formats_length(setup); ++index)
    if (formats[index].depth == x->depth)
    {
      x->bitsPerPixel = formats[index].bits_per_pixel;
      x->scanlinePad = formats[index].scanline_pad;
    }
  // SendImage writes pixels as whole bytes, two, three or four of them.
  if (x->bitsPerPixel != 16 && x->bitsPerPixel != 24 && x->bitsPerPixel != 32)
  {
    KitTrace("X11EditorPlatform::OpenWindow", "unsupported pixel format");
    return false;
  }
  x->lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  x->red = PlacementOf(visual->red_mask);
  x->green = PlacementOf(visual->green_mask);
  x->blue = PlacementOf(visual->blue_mask);
  // Shifting a 32-bit value by 32 is undefined, hence the separate case. At depth 32 with colour
  // masks covering the low 24 bits, unusedBits becomes 0xff000000, which makes the pixels opaque;
  // at depth 24 with the same masks it is 0.
  const uint32_t depthMask = x->depth >= 32 ? 0xffffffffu : ((1u << x->depth) - 1u);
  x->unusedBits = depthMask & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
  // The server counts request lengths in units of four bytes. The cap of 1 << 20 units keeps one
  // request, and the buffer built for it, to 4 MiB.
  x->maxRequestBytes = static_cast<size_t>(std::min<uint32_t>(xcb_get_maximum_request_length(connection), 1u << 20)) * 4;

  x->window = xcb_generate_id(connection);
  // Pointer motion is asked for without a button held, because an open entry follows the hovering
  // pointer; structure events bring the notice that the window was destroyed.
  const uint32_t eventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                             | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS
                             | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE
                             | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // In the order of the mask bits: no background (we draw every pixel), border, events, colour map.
  const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, eventMask, screen->default_colormap};
  const xcb_void_cookie_t created = xcb_create_window_checked(
    connection, x->depth, x->window, parent, 0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
    XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
  // Waits for the server's verdict, so a refused window is noticed here and not as a later error
  // event.
  if (XcbPointer<xcb_generic_error_t> error{xcb_request_check(connection, created)})
  {
    KitTrace("X11EditorPlatform::OpenWindow", "the window could not be made");
    return false;
  }
  x->gc = xcb_generate_id(connection);
  xcb_create_gc(connection, x->gc, x->window, 0, nullptr);
  x->FetchKeyboardMapping();
  xcb_map_window(connection, x->window);
  xcb_flush(connection);

  if (!runLoop->WatchFileDescriptor(xcb_get_file_descriptor(connection), this))
  {
    KitTrace("X11EditorPlatform::OpenWindow", "the host's run loop refused the connection");
    xcb_destroy_window(connection, x->window);
    xcb_flush(connection);
    return false;
  }
  mX = std::move(x);
  mRunLoop = runLoop;
  mWatching = true;
  mWidth = width;
  mHeight = height;
  // Both bitmaps start out fresh and say nothing yet about the window's contents; the expose event
  // that follows mapping sends the area in full, whatever mShown holds.
  mComposed = RasterBitmap(width, height);
  mShown = RasterBitmap(width, height);
  mExposed = EditorRect{};
  mSentPixels = 0;
  mHeldButton = 0;
  mPressOnEntry = false;
  mLastClick = Click{};
  mEntryAreaShown = EditorRect{};
  return true;
}

void X11EditorPlatform::CloseWindow()
{
  if (!mX)
    return;
  // The timer and the descriptor are given back first, while mRunLoop is still set and the
  // connection still exists.
  StopRedrawTimer();
  if (mWatching)
    mRunLoop->UnwatchFileDescriptor(this);
  mWatching = false;
  mEntry.Close();
  xcb_connection_t* connection = mX->connection;
  if (mX->grabbed)
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  // Has to come before the window is destroyed, since it hands the focus back only if our window
  // still has it.
  ReturnKeyboardFocus();
  if (!mX->windowGone)
  {
    xcb_free_gc(connection, mX->gc);
    xcb_destroy_window(connection, mX->window);
  }
  // Waits until the server has carried it out, so that the host sees the window gone.
  XcbPointer<xcb_get_input_focus_reply_t>(
    xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  mX.reset();
  mRunLoop = nullptr;
  mHeldButton = 0;
  mPressOnEntry = false;
  // Nothing of the window's is kept while it is closed.
  mComposed = RasterBitmap();
  mShown = RasterBitmap();
  mImageRows = std::vector<uint8_t>();
}

void X11EditorPlatform::InvalidateWindow(const EditorRect& area)
{
  if (mX)
    Present(area, true);
}

// ---- Redraw timer ----

void X11EditorPlatform::StartRedrawTimer(int intervalMs)
{
  // A second start while the timer runs is ignored and leaves the interval as it is. mRunLoop is
  // set only while the window is open, hence the test of mX.
  if (!mX || mTimerRunning || intervalMs <= 0)
    return;
  mTimerRunning = mRunLoop->StartTimer(intervalMs, this);
}

void X11EditorPlatform::StopRedrawTimer()
{
  if (mTimerRunning)
    mRunLoop->StopTimer(this);
  mTimerRunning = false;
}

void X11EditorPlatform::OnTimer()
{
  // Events that xcb read while waiting for a reply do not make the
  // descriptor readable again; the tick takes them too.
  DispatchEvents();
  // Tested after dispatching, because an event may have closed the window.
  if (mX && mGraphics)
    mGraphics->OnRedrawTick();
}

void X11EditorPlatform::OnFileDescriptorReady(int /*fd*/)
{
  DispatchEvents();
}

// ---- Events ----

void X11EditorPlatform::DispatchEvents()
{
  // Takes events until none is left, and looks at mX again each round because handling an event
  // may close the window.
  while (mX)
  {
    xcb_connection_t* connection = mX->connection;
    if (xcb_connection_has_error(connection))
    {
      // The display went away: nothing more arrives, and the descriptor
      // would only keep the host's loop busy.
      if (mWatching)
        mRunLoop->UnwatchFileDescriptor(this);
      // The window still counts as open until CloseWindow, which sees from this flag that the
      // descriptor has already been given back.
      mWatching = false;
      StopRedrawTimer();
      return;
    }
    XcbPointer<xcb_generic_event_t> event(xcb_poll_for_event(connection));
    if (!event)
      return;
    // Only the last of a run of moves counts: a drag follows the pointer, not its history.
    if ((event->response_type & 0x7f) == XCB_MOTION_NOTIFY)
    {
      // Looks only at events already read from the socket. In a run of move, move, press, the
      // first move is dropped, the second is handled at the press, and the press is handled after
      // the loop, so the order is kept. The loop ends right after HandleEvent, as the connection
      // may be gone by then.
      while (XcbPointer<xcb_generic_event_t> next{xcb_poll_for_queued_event(connection)})
      {
        if ((next->response_type & 0x7f) != XCB_MOTION_NOTIFY)
        {
          HandleEvent(event.get());
          event = std::move(next);
          break;
        }
        event = std::move(next);
      }
    }
    HandleEvent(event.get());
  }
}

void X11EditorPlatform::HandleEvent(const void* rawEvent)
{
  if (!mX)
    return;  // an earlier event of the batch closed the window
  const auto* event = static_cast<const xcb_generic_event_t*>(rawEvent);
  // The top bit marks events sent by another client and is masked off, so these are handled like
  // the server's own.
  switch (event->response_type & 0x7f)
  {
  case XCB_EXPOSE:
  {
    const auto* expose = static_cast<const xcb_expose_event_t*>(rawEvent);
    // The rectangle's right and bottom edges are exclusive: x 10 and width 20 give 10 to 30. A
    // count above zero announces further expose events of the same series, so areas are gathered
    // until it reaches 0 and then sent in one go.
    mExposed = mExposed.Union({expose->x, expose->y, expose->x + expose->width, expose->y + expose->height});
    if (expose->count == 0)
    {
      const EditorRect exposed = mExposed;
      mExposed = EditorRect{};
      // The server has lost these pixels, so they are sent even though mShown says they are
      // unchanged.
      Present(exposed, false);
    }
    break;
  }
  case XCB_BUTTON_PRESS:
  {
    const auto* press = static_cast<const xcb_button_press_event_t*>(rawEvent);
    HandleButtonPress(press->detail, press->event_x, press->event_y, press->state, press->time);
    break;
  }
  case XCB_BUTTON_RELEASE:
  {
    const auto* release = static_cast<const xcb_button_release_event_t*>(rawEvent);
    HandleButtonRelease(release->detail, release->event_x, release->event_y, release->state, release->time);
    break;
  }
  case XCB_MOTION_NOTIFY:
  {
    const auto* motion = static_cast<const xcb_motion_notify_event_t*>(rawEvent);
    HandleMotion(motion->event_x, motion->event_y, motion->state);
    break;
  }
  case XCB_KEY_PRESS:
  case XCB_KEY_RELEASE:
  {
    const auto* key = static_cast<const xcb_key_press_event_t*>(rawEvent);
    HandleKeyEvent(key->detail, key->state, (event->response_type & 0x7f) == XCB_KEY_PRESS);
    break;
  }
  // The server sends this to clients without being asked for it in the event mask.
  case XCB_MAPPING_NOTIFY:
    if (static_cast<const xcb_mapping_notify_event_t*>(rawEvent)->request == XCB_MAPPING_KEYBOARD)
      mX->FetchKeyboardMapping();
    break;
  case XCB_DESTROY_NOTIFY:
    if (static_cast<const xcb_destroy_notify_event_t*>(rawEvent)->window == mX->window)
      mX->windowGone = true;
    break;
  default:
    break;  // errors of requests that need no answer, focus changes, configuration
  }
}

void X11EditorPlatform::HandleButtonPress(int button, int x, int y, uint16_t state, uint32_t time)
{
  if (!mGraphics)
    return;
  MouseModifiers modifiers = ModifiersOf(state);
  // X reports wheel notches as presses of buttons 4 (up) and 5 (down); their releases match no
  // held button and are dropped in HandleButtonRelease.
  if (button == 4 || button == 5)
  {
    mGraphics->OnMouseWheel(x, y, modifiers, button == 4 ? 1.0 : -1.0);
    return;
  }
  // One button at a time: while one is held, a press of another is ignored, and so is its release
  // later.
  if ((button != 1 && button != 3) || mHeldButton != 0)
    return;

  // A press on the open value entry is its own.
  if (mEntry.IsOpen() && mEntry.Area().Contains(x, y))
  {
    // Remembered so that the matching release is swallowed, even if this press closes the entry;
    // the graphics saw no press and must not get a release.
    mPressOnEntry = true;
    TakeKeyboardFocus();
    mEntry.Report(mEntry.Press(x, y), mGraphics);
    // Runs after the graphics were told, to show what the press changed. If they closed the window
    // meanwhile, Present returns without drawing.
    RefreshEntry();
    return;
  }

  // A press that completed a double-click cannot begin another: four quick presses arrive as
  // press, double-click, press, double-click.
  const bool doubleClick = button == 1 && mLastClick.button == 1 && !mLastClick.wasDoubleClick
                           && time - mLastClick.time <= kDoubleClickMs
                           && std::abs(x - mLastClick.x) <= kDoubleClickDistance
                           && std::abs(y - mLastClick.y) <= kDoubleClickDistance;
  mLastClick = Click{button, time, x, y, doubleClick};

  // Held until the release: a drag goes on outside the window.
  XcbPointer<xcb_grab_pointer_reply_t> grab(xcb_grab_pointer_reply(
    mX->connection,
    xcb_grab_pointer(mX->connection, 0, mX->window,
                     XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, time),
    nullptr));
  mX->grabbed = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
  mHeldButton = button;

  modifiers.left = button == 1;
  modifiers.right = button == 3;
  if (doubleClick)
    mGraphics->OnMouseDoubleClick(x, y, modifiers);
  else
    mGraphics->OnMouseDown(x, y, modifiers);
}

void X11EditorPlatform::HandleButtonRelease(int button, int x, int y, uint16_t state, uint32_t time)
{
  if (mPressOnEntry && (button == 1 || button == 3))
  {
    mPressOnEntry = false;
    return;
  }
  if (button != mHeldButton || mHeldButton == 0)
    return;
  // The press is ended and the grab given back before the graphics are called, since that call may
  // close the window and mX is not touched after it.
  mHeldButton = 0;
  if (mX->grabbed)
    xcb_ungrab_pointer(mX->connection, time);
  mX->grabbed = false;
  xcb_flush(mX->connection);
  MouseModifiers modifiers = ModifiersOf(state);
  modifiers.left = button == 1;
  modifiers.right = button == 3;
  if (mGraphics)
    mGraphics->OnMouseUp(x, y, modifiers);
}

void X11EditorPlatform::HandleMotion(int x, int y, uint16_t state)
{
  if (mHeldButton != 0)
  {
    if (mGraphics)
      mGraphics->OnMouseDrag(x, y, ModifiersOf(state));
    return;
  }
  // Without a held button the move concerns just the value entry, which is redrawn only if Hover
  // says that something changed.
  if (mEntry.Hover(x, y))
    RefreshEntry();
}

void X11EditorPlatform::HandleKeyEvent(uint8_t keycode, uint16_t state, bool down)
{
  if (!mGraphics)
    return;
  // Keys go to the graphics and not directly to the value entry; HandleKey is the way into the
  // entry.
  const EditorKey key = EditorKeyForKeysym(mX->KeysymOf(keycode, state), (state & XCB_MOD_MASK_SHIFT) != 0,
                                           (state & XCB_MOD_MASK_CONTROL) != 0, (state & XCB_MOD_MASK_1) != 0);
  if (down)
    mGraphics->OnKeyDown(key);
  else
    mGraphics->OnKeyUp(key);
}

// ---- Drawing ----

void X11EditorPlatform::Present(const EditorRect& area, bool onlyChanges)
{
  if (!mX || mX->windowGone || !mGraphics)
    return;
  const RasterBitmap& surface = mGraphics->Surface();
  const EditorRect bounds = mComposed.Bounds();
  const EditorRect composed = area.Intersection(bounds);
  if (composed.IsEmpty())
    return;
  // A surface of another size than the window is not copied, as the area might lie outside it;
  // black is shown instead.
  if (surface.Width() == mComposed.Width() && surface.Height() == mComposed.Height())
    CopyBitmapRect(mComposed, composed.left, composed.top, surface, composed, composed);
  else
    FillBitmapRect(mComposed, composed, kEditorColorBlack, composed);
  // Painted over the composed copy and not into the surface, so closing the entry brings back what
  // lies beneath by composing the area again.
  mEntry.Paint(mComposed, composed);

  const std::vector<EditorRect> changed =
    onlyChanges ? DifferingAreas(mShown, mComposed, composed, kTileSize) : std::vector<EditorRect>{composed};
  for (const EditorRect& rect : changed)
  {
    // mShown is brought up to date first because SendImage reads its pixels from there.
    CopyBitmapRect(mShown, rect.left, rect.top, mComposed, rect, rect);
    SendImage(rect);
  }
  if (!changed.empty())
    xcb_flush(mX->connection);
}

void X11EditorPlatform::SendImage(const EditorRect& rect)
{
  Connection& x = *mX;
  const size_t rowBytes = x.RowBytes(rect.Width());
  // Leaves 64 bytes for the request's header and sends at least one row. With 262140 bytes and
  // rows of 2560 bytes, (262140 - 64) / 2560 gives 102 rows, so 300 rows go out as 102, 102 and
  // 96.
  const size_t rowsPerRequest = std::max<size_t>(1, (x.maxRequestBytes > 64 ? x.maxRequestBytes - 64 : 0) / rowBytes);
  const int bytesPerPixel = x.bitsPerPixel / 8;
  for (int top = rect.top; top < rect.bottom;)
  {
    const int rows = static_cast<int>(std::min<size_t>(rowsPerRequest, static_cast<size_t>(rect.bottom - top)));
    // Zeroed so that the padding at the end of each row has a defined value; the buffer is a
    // member and is reused from one request to the next.
    mImageRows.assign(rowBytes * static_cast<size_t>(rows), 0);
    for (int row = 0; row < rows; ++row)
    {
      uint8_t* out = mImageRows.data() + rowBytes * static_cast<size_t>(row);
      const uint8_t* in = mShown.PixelAt(rect.left, top + row);
      for (int column = 0; column < rect.Width(); ++column, in += 4, out += bytesPerPixel)
      {
        const uint32_t pixel = x.PixelOf(in);
        for (int byte = 0; byte < bytesPerPixel; ++byte)
        {
          // Writes the bytes in the server's order, whatever the order of this machine. For a
          // two-byte pixel 0x1234 the output is 34 12 with the lowest byte first, otherwise 12 34.
          const int shift = x.lsbFirst ? 8 * byte : 8 * (bytesPerPixel - 1 - byte);
          out[byte] = static_cast<uint8_t>(pixel >> shift);
        }
      }
    }
    xcb_put_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, x.window, x.gc, static_cast<uint16_t>(rect.Width()),
                  static_cast<uint16_t>(rows), static_cast<int16_t>(rect.left), static_cast<int16_t>(top), 0, x.depth,
                  static_cast<uint32_t>(mImageRows.size()), mImageRows.data());
    mSentPixels += static_cast<int64_t>(rect.Width()) * rows;
    top += rows;
  }
}

// ---- Value entry ----

void X11EditorPlatform::ShowTextEntry(const EditorRect& box, const std::string& text, int maxLength,
                                      const EditorTextStyle& style)
{
  mEntry.OpenTextField(box, text, maxLength, style);
  TakeKeyboardFocus();
  RefreshEntry();
}

void X11EditorPlatform::ShowMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                                 const EditorTextStyle& style)
{
  // The menu is also given the window's bounds, since it is drawn inside our window and cannot
  // reach beyond it.
  mEntry.OpenMenu(box, items, chosenItem, style, EditorRect{0, 0, mWidth, mHeight});
  TakeKeyboardFocus();
  RefreshEntry();
}

void X11EditorPlatform::HideValueEntry()
{
  if (!mEntry.IsOpen())
    return;
  mEntry.Close();
  ReturnKeyboardFocus();
  RefreshEntry();
}

bool X11EditorPlatform::HandleKey(const EditorKey& key, bool down)
{
  // A release is reported as used while an entry is open, without being passed on to it.
  if (!down)
    return mEntry.IsOpen();
  const bool used = mEntry.Report(mEntry.KeyDown(key), mGraphics);
  RefreshEntry();
  return used;
}

void X11EditorPlatform::RefreshEntry()
{
  // Covers the place the entry had at the last refresh as well as its present one, so that an
  // entry that moved, shrank or closed leaves nothing behind.
  const EditorRect area = mEntryAreaShown.Union(mEntry.Area());
  mEntryAreaShown = mEntry.Area();
  if (!area.IsEmpty())
    Present(area, true);
}

void X11EditorPlatform::TakeKeyboardFocus()
{
  if (!mX || mX->windowGone)
    return;
  xcb_connection_t* connection = mX->connection;
  XcbPointer<xcb_get_input_focus_reply_t> focus(
    xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  if (focus && focus->focus == mX->window)
    return;
  // Recorded only the first time. If the focus is taken again before it was returned, the window
  // that had it originally remains the one to give it back to.
  if (!mX->tookFocus)
    mX->previousFocus = focus ? focus->focus : static_cast<xcb_window_t>(XCB_NONE);
  mX->tookFocus = true;
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, mX->window, XCB_CURRENT_TIME);
  xcb_flush(connection);
}

void X11EditorPlatform::ReturnKeyboardFocus()
{
  if (!mX || !mX->tookFocus)
    return;
  mX->tookFocus = false;
  xcb_connection_t* connection = mX->connection;
  XcbPointer<xcb_get_input_focus_reply_t> focus(
    xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  // Only when nobody took it from us meanwhile; a window that has gone since
  // makes the request fail, which leaves the focus to revert to our parent.
  if (focus && focus->focus == mX->window && mX->previousFocus != XCB_NONE)
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, mX->previousFocus, XCB_CURRENT_TIME);
  xcb_flush(connection);
}

// ---- Keys ----

EditorKey EditorKeyForKeysym(uint32_t keysym, bool shift, bool control, bool alt)
{
  // The named keys and the keypad's signs, also with Num Lock off.
  static constexpr struct
  {
    uint32_t keysym;
    int32_t virtualKey;
    uint32_t character;
  } kKeys[] = {
    {XK_Return, kEditorKeyEnter, 0},   {XK_KP_Enter, kEditorKeyEnter, 0},   {XK_Escape, kEditorKeyEscape, 0},
    {XK_BackSpace, kEditorKeyBackspace, 0}, {XK_Delete, kEditorKeyDelete, 0}, {XK_KP_Delete, kEditorKeyDelete, 0},
    {XK_Left, kEditorKeyLeft, 0},      {XK_KP_Left, kEditorKeyLeft, 0},     {XK_Right, kEditorKeyRight, 0},
    {XK_KP_Right, kEditorKeyRight, 0}, {XK_Up, kEditorKeyUp, 0},            {XK_KP_Up, kEditorKeyUp, 0},
    {XK_Down, kEditorKeyDown, 0},      {XK_KP_Down, kEditorKeyDown, 0},     {XK_Home, kEditorKeyHome, 0},
    {XK_KP_Home, kEditorKeyHome, 0},   {XK_End, kEditorKeyEnd, 0},          {XK_KP_End, kEditorKeyEnd, 0},
    {XK_Tab, kEditorKeyTab, 0},        {XK_KP_Tab, kEditorKeyTab, 0},       {XK_KP_Decimal, kEditorKeyNone, '.'},
    {XK_KP_Subtract, kEditorKeyNone, '-'}, {XK_KP_Add, kEditorKeyNone, '+'},
  };
  EditorKey key;
  key.shift = shift;
  key.control = control;
  key.alt = alt;
  for (const auto& named : kKeys)
    if (named.keysym == keysym)
    {
      key.virtualKey = named.virtualKey;
      key.character = named.character;
      return key;
    }
  // Keypad digits are turned into ordinary ones by their distance from the keypad's 0, so XK_KP_7
  // becomes '7'. The Latin-1 ranges leave out the control characters from 0x7f to 0x9f, and a
  // Unicode keysym such as 0x010020ac loses its top byte and gives 0x20ac.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    key.character = '0' + (keysym - XK_KP_0);
  else if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
    key.character = keysym;  // Latin-1 keysyms are their characters
  else if ((keysym & 0xff000000u) == 0x01000000u)
    key.character = keysym & 0x00ffffffu;  // Unicode keysyms
  return key;
}
