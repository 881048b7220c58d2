/*
 * Reaches the plug-in's editor anew on each call instead of keeping a pointer to it. Without a
 * plug-in or an editor, opening fails, closing does nothing and both sizes are 0.
 */
#include "kit/rtas/IPlugCustomUI.h"

#include "kit/core/IPlugBase.h"
#include "kit/rtas/IPlugDigiView.h"

namespace
{
// Written once by the effect group's constructor, before any instance exists.
void* gDefaultModuleHandle = nullptr;
}

void IPlugCustomUI::SetDefaultModuleHandle(void* moduleHandle)
{
  gDefaultModuleHandle = moduleHandle;
}

void* IPlugCustomUI::DefaultModuleHandle()
{
  return gDefaultModuleHandle;
}

IPlugCustomUI::IPlugCustomUI(IPlugBase* plugin, void* moduleHandle)
  : mPlugin(plugin), mModuleHandle(moduleHandle ? moduleHandle : gDefaultModuleHandle)
{
}

IPlugCustomUI::~IPlugCustomUI()
{
  // Closing reaches the editor through mPlugin, so the plug-in must still exist here. Detaching
  // makes the view call ShownIn(nullptr) on this object, which clears mView.
  Close();
  if (mView)
    mView->AttachCustomUI(nullptr);
}

IPlugEditor* IPlugCustomUI::Editor() const
{
  return mPlugin ? mPlugin->Editor() : nullptr;
}

bool IPlugCustomUI::Open(void* parentWindow)
{
  IPlugEditor* editor = Editor();
  if (!editor)
    return false;
  // A window that is already open counts as success, and parentWindow is then ignored.
  return editor->IsWindowOpen() || editor->OpenWindow(parentWindow, nullptr);
}

void IPlugCustomUI::Close()
{
  IPlugEditor* editor = Editor();
  if (editor && editor->IsWindowOpen())
    editor->CloseWindow();
}

bool IPlugCustomUI::IsOpen() const
{
  const IPlugEditor* editor = Editor();
  return editor && editor->IsWindowOpen();
}

int IPlugCustomUI::Width() const
{
  const IPlugEditor* editor = Editor();
  return editor ? editor->Width() : 0;
}

int IPlugCustomUI::Height() const
{
  const IPlugEditor* editor = Editor();
  return editor ? editor->Height() : 0;
}
