/*
 * Passes opening, closing and size queries to the attached editor window; view and window hold
 * plain pointers to each other, so the destructor of either one detaches the pair.
 */
#include "kit/rtas/IPlugDigiView.h"

#include "kit/rtas/IPlugCustomUI.h"

IPlugDigiView::~IPlugDigiView()
{
  AttachCustomUI(nullptr);
}

void IPlugDigiView::AttachCustomUI(IPlugCustomUI* customUI)
{
  if (mCustomUI == customUI)
    return;
  IPlugCustomUI* previous = mCustomUI;
  mCustomUI = customUI;
  if (previous)
    previous->ShownIn(nullptr);
  if (mCustomUI)
    mCustomUI->ShownIn(this);
}

bool IPlugDigiView::OpenView(void* parentWindow)
{
  if (!mCustomUI || !mCustomUI->Open(parentWindow))
    return false;
  // The library view opens last, so it stays unopened when the editor fails.
  return CCustomView::OpenView(parentWindow);
}

void IPlugDigiView::CloseView()
{
  if (mCustomUI)
    mCustomUI->Close();
  CCustomView::CloseView();
}

int32_t IPlugDigiView::Width() const
{
  return mCustomUI ? mCustomUI->Width() : 0;
}

int32_t IPlugDigiView::Height() const
{
  return mCustomUI ? mCustomUI->Height() : 0;
}
