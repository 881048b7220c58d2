#pragma once
// What the plug-in base and the format wrappers need of an editor, whatever
// draws it: the base shows parameter values in it and deletes it with the
// plug-in; the wrappers open it in the host's window, close it again and
// hand it the keys that a host forwards. The editor toolkit (IGraphics)
// implements it, so the base never depends on the toolkit.
//
// Threads: [main] is the host's user-interface thread, [any] also the audio
// thread.

#include <cstdint>

// A key as hosts and window systems report it: a named key, or a character.
enum EditorVirtualKey : int32_t
{
  kEditorKeyNone = 0,  // a character key: see character
  kEditorKeyEnter,
  kEditorKeyEscape,
  kEditorKeyBackspace,
  kEditorKeyDelete,
  kEditorKeyLeft,
  kEditorKeyRight,
  kEditorKeyUp,
  kEditorKeyDown,
  kEditorKeyHome,
  kEditorKeyEnd,
  kEditorKeyTab,
};

struct EditorKey
{
  int32_t virtualKey = kEditorKeyNone;
  uint32_t character = 0;  // a Unicode code point, 0 for none
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// The host's event loop, where the editor's window system needs it instead
// of a loop or thread of its own (Linux hosts hand theirs to the view). A
// watched descriptor reports when it is readable, a timer when it is due;
// every call and callback happens on the host's user-interface thread. A
// handler is unregistered before it goes away.
class EditorRunLoop
{
public:
  class Handler
  {
  public:
    virtual void OnFileDescriptorReady(int fd) = 0;
    virtual void OnTimer() = 0;

  protected:
    ~Handler() = default;
  };

  virtual ~EditorRunLoop() = default;
  virtual bool WatchFileDescriptor(int fd, Handler* handler) = 0;
  virtual void UnwatchFileDescriptor(Handler* handler) = 0;
  virtual bool StartTimer(int intervalMs, Handler* handler) = 0;
  virtual void StopTimer(Handler* handler) = 0;
};

class IPlugEditor
{
public:
  virtual ~IPlugEditor() = default;

  // [any] Shows a parameter's value in every control bound to it; a plain
  // value is normalised and clamped by the parameter first. Neither the
  // plug-in nor the host is told. Allocates nothing and takes no lock.
  virtual void ShowParameterInEditor(int paramIdx, double value, bool normalized) = 0;
  // [main] Once every value is shown, before the editor is first opened.
  virtual void PrepareDraw() = 0;

  // The editor's fixed size in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // [main] Opens the editor in the host's window: parentWindow is the
  // window system's handle (an X11 window id, an HWND); runLoop the host's
  // event loop where the window system needs one, else null. False when it
  // cannot open; nothing is left behind then.
  virtual bool OpenWindow(void* parentWindow, EditorRunLoop* runLoop) = 0;
  // [main] Closes the window; the editor and its controls stay for the next opening.
  virtual void CloseWindow() = 0;
  virtual bool IsWindowOpen() const = 0;

  // [main] A key that the host forwards to the editor; answers whether the
  // editor used it (hosts pass unused keys on).
  virtual bool OnKeyDown(const EditorKey& key) = 0;
  virtual bool OnKeyUp(const EditorKey& key) = 0;
};
