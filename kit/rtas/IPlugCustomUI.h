#pragma once
// The kit's RTAS editor window: opens the plug-in's editor in the host's
// window through the view that shows it (IPlugDigiView), and closes it
// again; the editor and its controls outlive the window. The process owns
// it and deletes it before the plug-in object.
//
// The module handle is the one its owner gives, or, when the owner gives
// none, the module-wide default that the effect group sets before any
// instance exists: a windowed platform registers its window class with it.
//
// Threads: [main].

class IPlugBase;
class IPlugEditor;
class IPlugDigiView;

class IPlugCustomUI
{
public:
  IPlugCustomUI(IPlugBase* plugin, void* moduleHandle);
  // Closes the window and detaches from the view.
  ~IPlugCustomUI();
  IPlugCustomUI(const IPlugCustomUI&) = delete;
  IPlugCustomUI& operator=(const IPlugCustomUI&) = delete;

  static void SetDefaultModuleHandle(void* moduleHandle);
  static void* DefaultModuleHandle();
  void* ModuleHandle() const { return mModuleHandle; }

  // The editor in the host's window; false when the plug-in has no editor
  // or it cannot open.
  bool Open(void* parentWindow);
  void Close();
  bool IsOpen() const;
  // The editor's size; 0 without one.
  int Width() const;
  int Height() const;

  // The view calls this when it attaches or detaches the window.
  void ShownIn(IPlugDigiView* view) { mView = view; }
  IPlugDigiView* View() const { return mView; }

private:
  IPlugEditor* Editor() const;

  IPlugBase* mPlugin;
  void* mModuleHandle;
  IPlugDigiView* mView = nullptr;
};
