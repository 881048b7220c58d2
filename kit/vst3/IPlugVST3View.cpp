/*
 * Puts the plug-in's single editor inside a host window and turns host key events into the
 * editor's own key type. attached() opens the window and removed() or the destructor closes it
 * through CloseEditor(), while mHoldsEditor records whether this view is the one that opened it.
 * The key handlers pass nothing on unless that flag is set. The size is read from the editor once,
 * at construction, and the size calls answer from that stored rectangle.
 */
#include "kit/vst3/IPlugVST3View.h"

#include <cstring>

#include "kit/core/KitTrace.h"
#include "kit/vst3/IPlugVST3.h"
#include "kit/vst3/ViewPlatform.h"

using namespace Steinberg;

namespace
{
// The SDK's virtual key codes and modifier flags (its keycodes.h, which the
// SDK sources at hand leave out): the ones the editor has a use for.
enum HostVirtualKey : int16
{
  kHostKeyBack = 1,
  kHostKeyTab = 2,
  kHostKeyReturn = 4,
  kHostKeyEscape = 6,
  kHostKeyEnd = 9,
  kHostKeyHome = 10,
  kHostKeyLeft = 11,
  kHostKeyUp = 12,
  kHostKeyRight = 13,
  kHostKeyDown = 14,
  kHostKeyEnter = 19,
  kHostKeyDelete = 22,
  kHostKeyNumpad0 = 24,
  kHostKeyNumpad9 = 33,
  kHostKeyAdd = 35,
  kHostKeySubtract = 37,
  kHostKeyDecimal = 38,
};
enum HostKeyModifier : int16
{
  kHostShiftKey = 1 << 0,
  kHostAlternateKey = 1 << 1,
  kHostCommandKey = 1 << 2,  // Control on Linux and Windows
  kHostControlKey = 1 << 3,
};
}

IPlugVST3View::IPlugVST3View(IPlugVST3& plugin) : mPlugin(plugin)
{
  // This reference is paired with the release() in the destructor; mPlugin is a plain C++
  // reference and would not keep the object alive by itself.
  mPlugin.addRef();
  if (IPlugEditor* editor = Editor())
    rect = ViewRect(0, 0, editor->Width(), editor->Height());
}

IPlugVST3View::~IPlugVST3View()
{
  // Covers a view destroyed without removed(). It must come before release(), which may drop the
  // last reference and destroy the plug-in that CloseEditor() still reaches through mPlugin.
  CloseEditor();
  mPlugin.release();
}

IPlugEditor* IPlugVST3View::Editor() const
{
  return mPlugin.Editor();
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(FIDString type)
{
  // Both pointers are tested before strcmp, so a null type, or a platform without a view type,
  // answers false.
  return type && ViewPlatform::kType && std::strcmp(type, ViewPlatform::kType) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::attached(void* parent, FIDString type)
{
  IPlugEditor* editor = Editor();
  if (!parent || isPlatformTypeSupported(type) != kResultTrue || !editor || isAttached())
    return kResultFalse;
  // isAttached() above knows only this view; the editor is shared, so its own window state shows
  // whether another view has it.
  if (editor->IsWindowOpen())
  {
    KitTrace("IPlugVST3View::attached", "the editor is open in another view");
    return kResultFalse;
  }
  std::unique_ptr<EditorRunLoop> runLoop = ViewPlatform::HostRunLoop(plugFrame);
  if (!runLoop && ViewPlatform::kNeedsRunLoop)
  {
    KitTrace("IPlugVST3View::attached", "the host's frame offers no run loop");
    return kResultFalse;
  }
  if (!editor->OpenWindow(parent, runLoop.get()))
    return kResultFalse;
  // The editor was given only a raw pointer, so the view keeps the loop for as long as the window
  // is open. On a failed open the local owner frees it and the members stay unchanged.
  mRunLoop = std::move(runLoop);
  mHoldsEditor = true;
  // The base class records the parent, which makes isAttached() true. Coming last, it leaves a
  // failed attempt free to be repeated.
  return CPluginView::attached(parent, type);
}

tresult PLUGIN_API IPlugVST3View::removed()
{
  if (!isAttached())
    return kResultFalse;
  CloseEditor();
  return CPluginView::removed();
}

void IPlugVST3View::CloseEditor()
{
  // Without this flag, destroying a view that never attached would close the window another view
  // had opened. Clearing it below makes a second call harmless.
  if (mHoldsEditor)
    if (IPlugEditor* editor = Editor())
      editor->CloseWindow();
  mHoldsEditor = false;
  // After the window: the editor has unregistered from the loop by now.
  mRunLoop.reset();
}

EditorKey IPlugVST3View::KeyOf(char16 key, int16 keyCode, int16 modifiers)
{
  EditorKey editorKey;
  editorKey.shift = (modifiers & kHostShiftKey) != 0;
  editorKey.alt = (modifiers & kHostAlternateKey) != 0;
  // Either flag counts as control: modifiers of 5 (1 + 4) give shift and control, without alt.
  editorKey.control = (modifiers & (kHostCommandKey | kHostControlKey)) != 0;
  switch (keyCode)
  {
  case kHostKeyBack: editorKey.virtualKey = kEditorKeyBackspace; return editorKey;
  case kHostKeyTab: editorKey.virtualKey = kEditorKeyTab; return editorKey;
  case kHostKeyReturn:
  case kHostKeyEnter: editorKey.virtualKey = kEditorKeyEnter; return editorKey;
  case kHostKeyEscape: editorKey.virtualKey = kEditorKeyEscape; return editorKey;
  case kHostKeyEnd: editorKey.virtualKey = kEditorKeyEnd; return editorKey;
  case kHostKeyHome: editorKey.virtualKey = kEditorKeyHome; return editorKey;
  case kHostKeyLeft: editorKey.virtualKey = kEditorKeyLeft; return editorKey;
  case kHostKeyUp: editorKey.virtualKey = kEditorKeyUp; return editorKey;
  case kHostKeyRight: editorKey.virtualKey = kEditorKeyRight; return editorKey;
  case kHostKeyDown: editorKey.virtualKey = kEditorKeyDown; return editorKey;
  case kHostKeyDelete: editorKey.virtualKey = kEditorKeyDelete; return editorKey;
  case kHostKeyAdd: editorKey.character = '+'; return editorKey;
  case kHostKeySubtract: editorKey.character = '-'; return editorKey;
  case kHostKeyDecimal: editorKey.character = '.'; return editorKey;
  default: break;
  }
  // The keypad digits are consecutive codes, so 28 becomes '0' + 4, which is '4'. Other codes not
  // handled in the switch fall back to the character the host sent.
  if (keyCode >= kHostKeyNumpad0 && keyCode <= kHostKeyNumpad9)
    editorKey.character = static_cast<uint32_t>('0' + (keyCode - kHostKeyNumpad0));
  else
    editorKey.character = key;
  return editorKey;
}

tresult PLUGIN_API IPlugVST3View::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
  IPlugEditor* editor = Editor();
  return mHoldsEditor && editor && editor->OnKeyDown(KeyOf(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
  IPlugEditor* editor = Editor();
  return mHoldsEditor && editor && editor->OnKeyUp(KeyOf(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::getSize(ViewRect* size)
{
  if (!size)
    return kInvalidArgument;
  *size = rect;
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::onSize(ViewRect* newSize)
{
  if (!newSize)
    return kInvalidArgument;
  // The panel has one size; the host may place it anywhere.
  return newSize->getWidth() == rect.getWidth() && newSize->getHeight() == rect.getHeight() ? kResultTrue
                                                                                         : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::checkSizeConstraint(ViewRect* size)
{
  if (!size)
    return kInvalidArgument;
  // Keeps the proposed top left corner and moves only the far edges: with a width of 600, a left
  // of 10 gives a right of 610.
  size->right = size->left + rect.getWidth();
  size->bottom = size->top + rect.getHeight();
  return kResultTrue;
}
