/*
 * Shows the editor's drawing in a Win32 child window, turns window messages into calls on the
 * graphics, and runs value entry through a native edit field or popup menu. InvalidateWindow
 * converts pixels from the graphics' surface into a DIB section, and WM_PAINT later copies them to
 * the screen. Windows holds a raw pointer to the window's record, so the record must outlive the
 * window; CloseWindow destroys them in that order. Ending the field from its own messages and
 * opening the menu are posted with a serial number, which lets a late message be recognised and
 * dropped.
 */
#include "kit/graphics/win/IGraphicsWin.h"

#include <windows.h>
#include <windowsx.h>

#include <cstdint>
#include <cstring>

#include "kit/core/KitTrace.h"
#include "kit/graphics/IGraphics.h"
#include "kit/graphics/RasterBitmap.h"

namespace
{
// Posted to the editor's window, so that the edit field is never destroyed
// from inside its own window procedure and the menu opens after the press
// that asked for it. lParam carries the value entry's serial number: a
// message about an entry that has ended since is dropped.
constexpr UINT kEndTextEntryMessage = WM_APP + 1;  // wParam: commit (1) or cancel (0)
// The message's wParam is unused; the items and the box wait in the window's record.
constexpr UINT kShowMenuMessage = WM_APP + 2;

LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditFieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window class, registered under each module handle while any window of
// that module is open, and unregistered with its last window, so that
// nothing of ours stays registered once the host unloads the module.
struct ClassRegistration
{
  HINSTANCE module;
  int windows;
};
// Has no lock and relies on the platform being called on the user-interface thread.
std::vector<ClassRegistration> gClassRegistrations;

// Each success must be matched by one ReleaseWindowClass, also when opening the window fails
// later. Two editors of one module bring the count to 2, and the class goes when the second one
// closes.
bool UseWindowClass(HINSTANCE module)
{
  for (ClassRegistration& registration : gClassRegistrations)
    if (registration.module == module)
    {
      ++registration.windows;
      return true;
    }
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  // Without this style Windows sends a second plain button press instead of the double-click
  // messages.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = EditorWindowProc;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = IGraphicsWin::kWindowClassName;
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
  {
    KitTrace("IGraphicsWin::OpenWindow", "the window class cannot be registered");
    return false;
  }
  gClassRegistrations.push_back({module, 1});
  return true;
}

// Call it after the window is destroyed: Windows refuses to unregister a class that still has
// windows.
void ReleaseWindowClass(HINSTANCE module)
{
  for (auto it = gClassRegistrations.begin(); it != gClassRegistrations.end(); ++it)
    if (it->module == module)
    {
      if (--it->windows == 0)
      {
        UnregisterClassW(IGraphicsWin::kWindowClassName, module);
        gClassRegistrations.erase(it);
      }
      return;
    }
}

// The module whose code this is: the window class's module where the
// graphics were given no handle.
HINSTANCE ThisModule()
{
  // Finds the module by an address inside it, not by name, and takes no reference, so there is
  // nothing to give back.
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&EditorWindowProc), &module);
  return module;
}

// Converts in two passes, first measuring, then writing into a string of that size. The length is
// passed explicitly, so no terminator is counted. Empty text returns early because the conversion
// call treats a length of 0 as an error.
std::wstring Widened(const std::string& text)
{
  if (text.empty())
    return std::wstring();
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The reverse of Widened, with the same two passes; the result is UTF-8.
std::string Narrowed(const std::wstring& text)
{
  if (text.empty())
    return std::string();
  const int length =
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
  return narrow;
}

// Drops the alpha, which GDI colours do not have.
COLORREF ColorOf(const EditorColor& color)
{
  return RGB(color.red, color.green, color.blue);
}

// A mouse message's key state has no bit for Alt, so that key is asked for separately; a negative
// answer means that it is down.
MouseModifiers ModifiersOf(WPARAM keyState)
{
  MouseModifiers modifiers;
  modifiers.left = (keyState & MK_LBUTTON) != 0;
  modifiers.right = (keyState & MK_RBUTTON) != 0;
  modifiers.shift = (keyState & MK_SHIFT) != 0;
  modifiers.control = (keyState & MK_CONTROL) != 0;
  modifiers.alt = GetKeyState(VK_MENU) < 0;
  return modifiers;
}
}

// Everything that belongs to one open window. The platform owns it, and both window procedures
// reach it through the raw pointer in their window's user data, so it must stay at one address
// while the window or the edit field exists.
struct IGraphicsWin::Window
{
  IGraphicsWin* owner = nullptr;
  HINSTANCE module = nullptr;
  HWND hwnd = nullptr;  // null once destroyed, also when the host destroyed it with its own window
  int width = 0;
  int height = 0;

  // The DIB section that WM_PAINT blits from, selected in its own memory DC.
  HDC memoryDc = nullptr;
  HBITMAP dib = nullptr;
  // The bitmap the memory DC came with. It is selected back before the DC and the DIB are deleted,
  // because a bitmap cannot be deleted while it is selected.
  HGDIOBJ previousBitmap = nullptr;
  uint8_t* bits = nullptr;  // top-down rows of blue, green, red and an unused byte

  bool timerRunning = false;
  int heldButton = 0;  // 1 left, 2 right: the press the graphics took, 0 none
  // Set while we give up the capture ourselves, so that the WM_CAPTURECHANGED this causes is not
  // taken for an interrupted press.
  bool releasingCapture = false;
  // The last position of the held press, reported as the release point when the capture is lost.
  int lastX = 0;
  int lastY = 0;

  // The value entry. Each entry gets a new serial; ending one advances it.
  LPARAM entrySerial = 0;
  HWND edit = nullptr;
  // The edit control's own procedure, to which EditFieldProc passes on what it does not handle
  // itself.
  WNDPROC editProc = nullptr;
  HFONT editFont = nullptr;
  // Windows paints the field's background with this brush, so it must live as long as the field.
  HBRUSH editBrush = nullptr;
  COLORREF editText = 0;
  COLORREF editBack = 0;
  HWND focusBeforeEdit = nullptr;
  // Set from ShowMenu until RunMenu starts; inMenu then covers the time in the menu's own loop.
  bool menuPending = false;
  bool inMenu = false;
  EditorRect menuBox;
  std::vector<std::string> menuItems;
  int menuChosenItem = -1;

  ~Window()
  {
    if (memoryDc)
    {
      SelectObject(memoryDc, previousBitmap);
      DeleteDC(memoryDc);
    }
    if (dib)
      DeleteObject(dib);
  }

  void Press(int button, int x, int y, WPARAM keyState, bool doubleClick);
  void Release(int button, int x, int y, WPARAM keyState);
  void CaptureLost();
  void Paint();
  void RunMenu();
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
};

namespace
{
// Takes the record's pointer from the creation parameters at WM_NCCREATE and keeps it in the
// window's user data. Messages that arrive before that, or after WM_NCDESTROY has cleared it, get
// the default handling.
LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_NCCREATE)
  {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* window = reinterpret_cast<IGraphicsWin::Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY)
  {
    // Destroyed, by us or with the host's window: nothing more reaches us.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    // The record itself stays until CloseWindow, but with hwnd null IsWindowOpen answers false,
    // and later calls do not use a dead handle. The edit field is a child window and is already
    // gone by now.
    window->hwnd = nullptr;
    window->edit = nullptr;
    window->timerRunning = false;
    window->heldButton = 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  if (!window->hwnd)
    window->hwnd = hwnd;  // the messages of CreateWindowEx itself
  return window->Handle(message, wParam, lParam);
}

// Of the clipboard's text, only the characters of a number go in.
void PasteNumberCharacters(HWND edit)
{
  if (!OpenClipboard(edit))
    return;
  std::string kept;
  // Windows also offers Unicode clipboard text in this format. Pasting "1,234.5 Hz" yields
  // "1234.5".
  if (HANDLE data = GetClipboardData(CF_TEXT))
  {
    if (const char* text = static_cast<const char*>(GlobalLock(data)))
    {
      for (const char* cursor = text; *cursor; ++cursor)
        if (IsValueEntryCharacter(*cursor))
          kept.push_back(*cursor);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
}

// Stands in front of the edit control's own procedure to filter characters and to catch the keys
// that end the entry. ShowTextEntry stores the record in the field's user data before it installs
// this procedure.
LRESULT CALLBACK EditFieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  auto* window = reinterpret_cast<IGraphicsWin::Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  WNDPROC editProc = window ? window->editProc : nullptr;
  if (!window || !editProc)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message)
  {
  // Asks for all keys, so that a host dialog does not take Enter, Escape or the arrows for its own
  // navigation.
  case WM_GETDLGCODE:
    return CallWindowProcW(editProc, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
  case WM_KEYDOWN:
    if (wParam == VK_RETURN || wParam == VK_ESCAPE)
    {
      PostMessageW(window->hwnd, kEndTextEntryMessage, wParam == VK_RETURN ? 1 : 0, window->entrySerial);
      return 0;
    }
    break;
  case WM_CHAR:
    // Enter and Escape are handled above; of the printable characters only
    // those of a number. Control characters (Backspace, the clipboard's
    // keys) go on to the field.
    if (wParam == '\r' || wParam == '\n' || wParam == 0x1b)
      return 0;
    // The test for 0x80 must come before the cast to char: the character 0x0131 would otherwise be
    // cut down to 0x31, the digit 1, and be let through.
    if (wParam >= 0x20 && (wParam >= 0x80 || !IsValueEntryCharacter(static_cast<char>(wParam))))
      return 0;
    break;
  case WM_PASTE:
    PasteNumberCharacters(hwnd);
    return 0;
  // Destroying a focused field sends this message too. HideValueEntry has cleared the edit handle
  // by then and the next entry takes a new serial, so that post has no effect.
  case WM_KILLFOCUS:
    // Clicking elsewhere commits what was typed, as leaving a field does.
    PostMessageW(window->hwnd, kEndTextEntryMessage, 1, window->entrySerial);
    break;
  // The last message to the field: its own procedure is put back and the record unlinked before
  // the control cleans up.
  case WM_NCDESTROY:
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return CallWindowProcW(editProc, hwnd, message, wParam, lParam);
  default:
    break;
  }
  return CallWindowProcW(editProc, hwnd, message, wParam, lParam);
}
}

// Routes the window's messages to the graphics or to the record's own methods. Messages it answers
// return a value directly; the others fall through to the default procedure.
LRESULT IGraphicsWin::Window::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
  // The graphics may close the window from any of their entry points: after
  // calling them, nothing here touches the window's record again.
  IGraphics* graphics = owner->Graphics();
  switch (message)
  {
  case WM_ERASEBKGND:
    return 1;  // every pixel is painted
  case WM_PAINT:
    Paint();
    return 0;
  case WM_TIMER:
    if (wParam == kRedrawTimerId && graphics)
      graphics->OnRedrawTick();
    return 0;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    Press(1, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam, message == WM_LBUTTONDBLCLK);
    return 0;
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK:
    Press(2, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam, message == WM_RBUTTONDBLCLK);
    return 0;
  case WM_LBUTTONUP:
    Release(1, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam);
    return 0;
  case WM_RBUTTONUP:
    Release(2, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam);
    return 0;
  case WM_MOUSEMOVE:
    // Moves are reported only while a press is held; hovering does nothing.
    if (heldButton != 0 && graphics)
    {
      lastX = GET_X_LPARAM(lParam);
      lastY = GET_Y_LPARAM(lParam);
      graphics->OnMouseDrag(lastX, lastY, ModifiersOf(wParam));
    }
    return 0;
  case WM_CAPTURECHANGED:
    CaptureLost();
    return 0;
  case WM_MOUSEWHEEL:
  {
    // The wheel's point is in screen coordinates.
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd, &point);
    // The wheel is reported in notches: a delta of 120 is 1.0, 60 from a finer wheel is 0.5, and
    // -240 is -2.0.
    if (graphics)
      graphics->OnMouseWheel(point.x, point.y, ModifiersOf(GET_KEYSTATE_WPARAM(wParam)),
                             static_cast<double>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA);
    return 0;
  }
  case WM_CTLCOLOREDIT:
    // Windows asks for the colours each time the field is painted: the text colours are set on the
    // DC, and the returned brush fills the background.
    if (edit && reinterpret_cast<HWND>(lParam) == edit)
    {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, editText);
      SetBkColor(dc, editBack);
      return reinterpret_cast<LRESULT>(editBrush);
    }
    break;
  case kEndTextEntryMessage:
    // The serial shows that the message belongs to the current entry, and the edit handle that its
    // field still exists. Enter followed by the loss of focus can post two endings; once the first
    // has closed the field, the second is dropped.
    if (lParam == entrySerial && edit && graphics)
      graphics->EndTextEntry(wParam != 0);
    return 0;
  case kShowMenuMessage:
    if (lParam == entrySerial && menuPending)
      RunMenu();
    return 0;
  default:
    break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Copies the damaged area from the DIB and does not ask the graphics to draw. BeginPaint and
// EndPaint are needed even when there is no DC, since they mark the area as painted; without them
// Windows would keep sending WM_PAINT.
void IGraphicsWin::Window::Paint()
{
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd, &paint);
  if (dc)
  {
    const RECT& area = paint.rcPaint;
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memoryDc, area.left, area.top,
           SRCCOPY);
  }
  EndPaint(hwnd, &paint);
}

// One press at a time: a second button pressed during a drag is ignored, and Release ignores it as
// well. The state and the capture are set before the graphics are called, because that call may
// close the window.
void IGraphicsWin::Window::Press(int button, int x, int y, WPARAM keyState, bool doubleClick)
{
  IGraphics* graphics = owner->Graphics();
  if (!graphics || heldButton != 0)
    return;
  heldButton = button;
  lastX = x;
  lastY = y;
  // Held until the release: a drag goes on outside the window.
  SetCapture(hwnd);
  // The button flags name the button this event is about, whatever else is held; Shift, Control
  // and Alt come from the message.
  MouseModifiers modifiers = ModifiersOf(keyState);
  modifiers.left = button == 1;
  modifiers.right = button == 2;
  if (doubleClick)
    graphics->OnMouseDoubleClick(x, y, modifiers);
  else
    graphics->OnMouseDown(x, y, modifiers);
}

// Ends the press that Press started; a release of the other button, or one without a press, is
// ignored. All changes to the record come before the call into the graphics.
void IGraphicsWin::Window::Release(int button, int x, int y, WPARAM keyState)
{
  IGraphics* graphics = owner->Graphics();
  if (button != heldButton)
    return;
  heldButton = 0;
  releasingCapture = true;
  if (GetCapture() == hwnd)
    ReleaseCapture();
  releasingCapture = false;
  // On a release the key state no longer includes the button that went up, so it is filled in
  // here.
  MouseModifiers modifiers = ModifiersOf(keyState);
  modifiers.left = button == 1;
  modifiers.right = button == 2;
  if (graphics)
    graphics->OnMouseUp(x, y, modifiers);
}

void IGraphicsWin::Window::CaptureLost()
{
  // Another window took the mouse (a menu, the host): the press ends where
  // the mouse was last seen.
  IGraphics* graphics = owner->Graphics();
  if (releasingCapture || heldButton == 0)
    return;
  MouseModifiers modifiers;
  modifiers.left = heldButton == 1;
  modifiers.right = heldButton == 2;
  // Cleared before the call, so that the press is reported as ended just once.
  heldButton = 0;
  if (graphics)
    graphics->OnMouseUp(lastX, lastY, modifiers);
}

// Shows the menu that ShowMenu prepared and blocks until it is answered. A menu that cannot be
// created is reported like a dismissed one, so the graphics still get an answer.
void IGraphicsWin::Window::RunMenu()
{
  menuPending = false;
  const HMENU menu = CreatePopupMenu();
  if (!menu)
  {
    if (IGraphics* graphics = owner->Graphics())
      graphics->EndMenu(-1);
    return;
  }
  // Item identifiers start at 1 because TrackPopupMenu returns 0 when nothing is picked. The third
  // item has index 2 and identifier 3, and picking it reports EndMenu(2).
  for (size_t item = 0; item < menuItems.size(); ++item)
    AppendMenuW(menu, MF_STRING | (static_cast<int>(item) == menuChosenItem ? MF_CHECKED : MF_UNCHECKED),
                static_cast<UINT_PTR>(item + 1), Widened(menuItems[item]).c_str());
  // The menu opens below the box, with its left edge on the box's left edge.
  POINT corner = {menuBox.left, menuBox.bottom};
  ClientToScreen(hwnd, &corner);
  // The menu's own loop runs inside TrackPopupMenu; the host may close the
  // editor meanwhile, so afterwards only the platform object is asked
  // whether this entry is still the open one.
  IGraphicsWin* platform = owner;
  const LPARAM serial = entrySerial;
  inMenu = true;
  const int command = static_cast<int>(TrackPopupMenu(menu,
                                                      TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY
                                                        | TPM_LEFTBUTTON | TPM_RIGHTBUTTON,
                                                      corner.x, corner.y, 0, hwnd, nullptr));
  DestroyMenu(menu);
  // This record may have been deleted during the menu's loop. The pointers are compared first, so
  // entrySerial is read only when the record is still the platform's own.
  Window* still = platform->mWindow.get();
  if (still != this || entrySerial != serial)
    return;
  inMenu = false;
  if (IGraphics* graphics = platform->Graphics())
    graphics->EndMenu(command > 0 ? command - 1 : -1);
}

IGraphicsWin::IGraphicsWin() = default;

IGraphicsWin::~IGraphicsWin()
{
  CloseWindow();
}

// ---- Window ----

bool IGraphicsWin::OpenWindow(void* parentWindow, EditorRunLoop* /*runLoop*/, int width, int height)
{
  // Closes a previous window before the arguments are checked, so a failed call leaves no window
  // open.
  CloseWindow();
  const HWND parent = static_cast<HWND>(parentWindow);
  if (!parent || !IsWindow(parent) || width <= 0 || height <= 0)
    return false;
  HINSTANCE module = mGraphics && mGraphics->ModuleHandle() ? static_cast<HINSTANCE>(mGraphics->ModuleHandle())
                                                             : ThisModule();
  // From here on the class is in use, so each failing path below has to release it.
  if (!UseWindowClass(module))
    return false;

  auto window = std::make_unique<Window>();
  window->owner = this;
  window->module = module;
  window->width = width;
  window->height = height;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as the surface
  info.bmiHeader.biPlanes = 1;
  // At 32 bits per pixel a row is exactly width * 4 bytes with no padding, which the offsets in
  // InvalidateWindow rely on.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  window->dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  window->memoryDc = window->dib ? CreateCompatibleDC(nullptr) : nullptr;
  if (!window->dib || !bits || !window->memoryDc)
  {
    KitTrace("IGraphicsWin::OpenWindow", "no DIB section for the window");
    window.reset();
    ReleaseWindowClass(module);
    return false;
  }
  window->bits = static_cast<uint8_t*>(bits);
  std::memset(window->bits, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  window->previousBitmap = SelectObject(window->memoryDc, window->dib);

  // The DIB is ready before this call because a visible window can receive messages while it is
  // being created. The record goes along as the creation parameter and is picked up at
  // WM_NCCREATE.
  const HWND hwnd = CreateWindowExW(0, kWindowClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                    0, 0, width, height, parent, nullptr, module, window.get());
  if (!hwnd)
  {
    KitTrace("IGraphicsWin::OpenWindow", "the window could not be made");
    window.reset();
    ReleaseWindowClass(module);
    return false;
  }
  window->hwnd = hwnd;
  mWindow = std::move(window);
  // What the graphics drew before, until the first tick draws it anew.
  if (mGraphics)
    InvalidateWindow(EditorRect{0, 0, width, height});
  return true;
}

// Safe to repeat: without a record it does nothing. It also cleans up after a window that the host
// has destroyed, where only the record and the class use are left.
void IGraphicsWin::CloseWindow()
{
  if (!mWindow)
    return;
  HideValueEntry();
  if (mWindow->inMenu)
    ::EndMenu();  // the menu's loop ends once we are back in it; RunMenu then finds the window gone
  StopRedrawTimer();
  // Copied out because the class is released after the record is gone.
  const HINSTANCE module = mWindow->module;
  if (const HWND hwnd = mWindow->hwnd)
  {
    // With no button held and releasingCapture set, losing the capture here does not send a mouse
    // release to the graphics.
    mWindow->heldButton = 0;
    mWindow->releasingCapture = true;
    if (GetCapture() == hwnd)
      ReleaseCapture();
    // Windows sends WM_NCDESTROY from inside this call, and its handler still writes to the
    // record, which is therefore deleted only afterwards.
    DestroyWindow(hwnd);
  }
  mWindow.reset();
  ReleaseWindowClass(module);
}

bool IGraphicsWin::IsWindowOpen() const
{
  return mWindow && mWindow->hwnd;
}

// Brings the area from the graphics' surface into the DIB and asks Windows for a repaint, which
// arrives later as WM_PAINT. The area is first cut to the window, so the writes below stay inside
// the DIB.
void IGraphicsWin::InvalidateWindow(const EditorRect& area)
{
  if (!IsWindowOpen() || !mGraphics)
    return;
  Window& window = *mWindow;
  const EditorRect rect = area.Intersection(EditorRect{0, 0, window.width, window.height});
  if (rect.IsEmpty())
    return;
  const RasterBitmap& surface = mGraphics->Surface();
  // A surface of another size cannot be copied row by row; the area is shown black instead.
  const bool hasSurface = surface.Width() == window.width && surface.Height() == window.height;
  GdiFlush();  // GDI is done with the bits before they change
  for (int y = rect.top; y < rect.bottom; ++y)
  {
    uint8_t* out = window.bits + (static_cast<size_t>(y) * static_cast<size_t>(window.width) + rect.left) * 4;
    if (!hasSurface)
    {
      std::memset(out, 0, static_cast<size_t>(rect.Width()) * 4);
      continue;
    }
    const uint8_t* in = surface.PixelAt(rect.left, y);
    for (int x = rect.left; x < rect.right; ++x, in += 4, out += 4)
    {
      // Swaps red and blue for GDI: the pixel (10, 20, 30, 255) is stored as 30, 20, 10, 0.
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 0;
    }
  }
  const RECT invalid = {rect.left, rect.top, rect.right, rect.bottom};
  InvalidateRect(window.hwnd, &invalid, FALSE);
}

// ---- Redraw timer ----

void IGraphicsWin::StartRedrawTimer(int intervalMs)
{
  if (!IsWindowOpen() || intervalMs <= 0)
    return;
  // Starting again with the same timer id replaces the running timer, so a new interval needs no
  // stop first.
  mWindow->timerRunning = SetTimer(mWindow->hwnd, kRedrawTimerId, static_cast<UINT>(intervalMs), nullptr) != 0;
  if (mWindow->timerRunning)
    mTimerIntervalMs = intervalMs;
}

// The flag is also cleared by WM_NCDESTROY, since Windows ends the timer together with its window.
void IGraphicsWin::StopRedrawTimer()
{
  if (!mWindow || !mWindow->timerRunning)
    return;
  if (mWindow->hwnd)
    KillTimer(mWindow->hwnd, kRedrawTimerId);
  mWindow->timerRunning = false;
}

// ---- Value entry ----

void IGraphicsWin::ShowTextEntry(const EditorRect& box, const std::string& text, int maxLength,
                                 const EditorTextStyle& style)
{
  HideValueEntry();
  if (!IsWindowOpen())
    return;
  Window& window = *mWindow;
  // Advanced again after HideValueEntry, because destroying the old field may have posted an
  // ending with the serial of that moment.
  ++window.entrySerial;
  // The colours and the brush are set before the field exists, since it may ask for them as soon
  // as it is painted.
  window.editText = ColorOf(style.entryForegroundColor);
  window.editBack = ColorOf(style.entryBackgroundColor);
  window.editBrush = CreateSolidBrush(window.editBack);
  // The style's font, as the editor's text is drawn: the size is the em height in pixels.
  window.editFont = CreateFontA(-(style.size > 0 ? style.size : 12), 0, 0, 0,
                                style.style == kFontBold ? FW_BOLD : FW_NORMAL, style.style == kFontItalic, FALSE,
                                FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, style.fontName[0] ? style.fontName : "Arial");
  const DWORD alignment =
    style.alignment == kAlignCentre ? ES_CENTER : (style.alignment == kAlignRight ? ES_RIGHT : ES_LEFT);
  // The starting text is cut here because EM_LIMITTEXT limits later typing but does not shorten
  // text already in the field. With maxLength 4, "12.345" is shown as "12.3".
  const std::string shown = maxLength >= 0 && text.size() > static_cast<size_t>(maxLength)
                              ? text.substr(0, static_cast<size_t>(maxLength))
                              : text;
  window.edit = CreateWindowExW(0, L"EDIT", Widened(shown).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | alignment, box.left, box.top,
                                box.Width(), box.Height(), window.hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditFieldId)), window.module, nullptr);
  if (!window.edit)
  {
    KitTrace("IGraphicsWin::ShowTextEntry", "the edit field could not be made");
    // Frees the font and the brush made above.
    HideValueEntry();
    return;
  }
  if (window.editFont)
    SendMessageW(window.edit, WM_SETFONT, reinterpret_cast<WPARAM>(window.editFont), FALSE);
  SendMessageW(window.edit, EM_LIMITTEXT, static_cast<WPARAM>(maxLength > 0 ? maxLength : 0), 0);
  // The record must be in place before the procedure is swapped, because EditFieldProc finds it
  // there.
  SetWindowLongPtrW(window.edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&window));
  window.editProc = reinterpret_cast<WNDPROC>(
    SetWindowLongPtrW(window.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditFieldProc)));
  // Selects the whole text, so that the first character typed replaces it.
  SendMessageW(window.edit, EM_SETSEL, 0, -1);
  window.focusBeforeEdit = GetFocus();
  SetFocus(window.edit);
}

// Stores the request and returns; the menu opens when the posted message arrives. Another entry or
// a close before then advances the serial, and the menu does not appear. The style is unused
// because Windows draws the menu in its own font.
void IGraphicsWin::ShowMenu(const EditorRect& box, const std::vector<std::string>& items, int chosenItem,
                            const EditorTextStyle& /*style*/)
{
  HideValueEntry();
  if (!IsWindowOpen())
    return;
  Window& window = *mWindow;
  ++window.entrySerial;
  window.menuPending = true;
  window.menuBox = box;
  window.menuItems = items;
  window.menuChosenItem = chosenItem;
  PostMessageW(window.hwnd, kShowMenuMessage, 0, window.entrySerial);
}

std::string IGraphicsWin::TextEntryContents() const
{
  if (!mWindow || !mWindow->edit)
    return std::string();
  const int length = GetWindowTextLengthW(mWindow->edit);
  // One character more than the text, for the terminator that GetWindowTextW writes; the resize
  // below removes it again.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  const int copied = GetWindowTextW(mWindow->edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return Narrowed(text);
}

// Ends either kind of entry and may be called when none is open. The record is left ready for the
// next entry, with no field, font or brush.
void IGraphicsWin::HideValueEntry()
{
  if (!mWindow)
    return;
  Window& window = *mWindow;
  ++window.entrySerial;  // what was posted about this entry is dropped
  window.menuPending = false;
  window.menuItems.clear();
  if (const HWND edit = window.edit)
  {
    // Cleared before the field is destroyed, so that messages sent during the destruction find no
    // open entry.
    window.edit = nullptr;
    // Asked before the destruction, which takes the focus away. If the user has already moved the
    // focus elsewhere, it is left there.
    const bool hadFocus = GetFocus() == edit;
    DestroyWindow(edit);
    // The keyboard goes back where it was before the field took it.
    if (hadFocus && window.focusBeforeEdit && IsWindow(window.focusBeforeEdit))
      SetFocus(window.focusBeforeEdit);
  }
  // Cleared after DestroyWindow, because EditFieldProc still passes the field's last messages on
  // to this procedure.
  window.editProc = nullptr;
  window.focusBeforeEdit = nullptr;
  // The field drew with the font and the brush, so they are deleted after it is gone.
  if (window.editFont)
    DeleteObject(window.editFont);
  if (window.editBrush)
    DeleteObject(window.editBrush);
  window.editFont = nullptr;
  window.editBrush = nullptr;
}

bool IGraphicsWin::HandleKey(const EditorKey& key, bool down)
{
  if (!mWindow || !mWindow->edit)
    return false;
  // Key releases do nothing here but count as used, so that the host does not act on them while
  // the field is open.
  if (!down)
    return true;
  const HWND edit = mWindow->edit;
  switch (key.virtualKey)
  {
  case kEditorKeyEnter:
    // Called directly, not posted: this runs from the host's call and not inside the field's
    // window procedure.
    if (mGraphics)
      mGraphics->EndTextEntry(true);
    return true;
  case kEditorKeyEscape:
    if (mGraphics)
      mGraphics->EndTextEntry(false);
    return true;
  // The edit control erases on the character message for Backspace, but handles Delete, the
  // arrows, Home and End on the key press.
  case kEditorKeyBackspace: SendMessageW(edit, WM_CHAR, VK_BACK, 0); return true;
  case kEditorKeyDelete: SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 0); return true;
  case kEditorKeyLeft: SendMessageW(edit, WM_KEYDOWN, VK_LEFT, 0); return true;
  case kEditorKeyRight: SendMessageW(edit, WM_KEYDOWN, VK_RIGHT, 0); return true;
  case kEditorKeyHome: SendMessageW(edit, WM_KEYDOWN, VK_HOME, 0); return true;
  case kEditorKeyEnd: SendMessageW(edit, WM_KEYDOWN, VK_END, 0); return true;
  case kEditorKeyNone:
    // A printable ASCII character counts as used even when the filter drops it: a typed "a"
    // changes nothing and does not reach the host as a shortcut.
    if (key.character >= 0x20 && key.character < 0x80)
    {
      SendMessageW(edit, WM_CHAR, key.character, 0);  // the field's own filter applies
      return true;
    }
    return false;
  default: return false;
  }
}

// ---- For tests ----

void* IGraphicsWin::WindowHandle() const
{
  // Null as well when the host has destroyed the window but the record still exists.
  return mWindow ? mWindow->hwnd : nullptr;
}

void* IGraphicsWin::EditHandle() const
{
  return mWindow ? mWindow->edit : nullptr;
}

bool IGraphicsWin::IsMenuPending() const
{
  // Covers both the wait for the posted message and the time the menu is on screen.
  return mWindow && (mWindow->menuPending || mWindow->inMenu);
}
