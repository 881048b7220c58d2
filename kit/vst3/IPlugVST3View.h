#pragma once
// The editor view of the VST3 wrapper: what a host gets from
// createView("editor"). It opens the plug-in's one editor in the host's
// window (of the platform type in ViewPlatform.h) at the editor's fixed
// size, and closes it again; the editor and its controls outlive every view.
// Several views may exist at once, but only one holds the open editor: a
// view attached while another holds it answers false.
//
// Threads: [main], the host's user-interface thread, for every entry.

#include <memory>

#include "kit/core/IPlugEditor.h"
#include "public.sdk/source/common/pluginview.h"

class IPlugVST3;

class IPlugVST3View final : public Steinberg::CPluginView
{
public:
  // Keeps the plug-in alive as long as the view exists.
  explicit IPlugVST3View(IPlugVST3& plugin);
  ~IPlugVST3View() override;

  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  // Opens the editor as a child of parent. False for another platform type,
  // no parent, a second attach, an editor that another view holds, a frame
  // without the host's run loop where the platform needs one, or a window
  // that cannot be made.
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  // Closes the editor's window, and unregisters it from the host's run loop.
  Steinberg::tresult PLUGIN_API removed() override;
  // Keys that the host forwards go to the editor's value entry; true only
  // for the keys it used.
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                        Steinberg::int16 modifiers) override;
  // The editor's size, fixed: resizing is refused, and a size to check
  // becomes the fixed size.
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

  // The key of a host's key event (a character, or one of the SDK's virtual
  // key codes, and its modifier flags).
  static EditorKey KeyOf(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers);

private:
  IPlugEditor* Editor() const;
  void CloseEditor();

  IPlugVST3& mPlugin;
  std::unique_ptr<EditorRunLoop> mRunLoop;
  bool mHoldsEditor = false;
};
