#pragma once
// A text control under a meter: the audio routine writes its text, and a
// press on it raises a reset request that the audio routine takes. A press
// does nothing else: no repaint, no parameter, no call into the plug-in.

#include <atomic>

#include "kit/graphics/IControl.h"

class IReadOutControl : public ITextControl
{
public:
  // Bound to no parameter; text is the initial shown text.
  IReadOutControl(IPlugBase* plugin, const EditorRect& rect, const EditorTextStyle& style, const char* text);

  // [main] Any button: the request is raised.
  void HandleMouseDown(int x, int y, const MouseModifiers& modifiers) override;

  // [audio] Takes a pending request in one exchange: true once for any
  // number of presses before it.
  bool TakeResetRequest() { return mResetRequested.exchange(false, std::memory_order_relaxed); }

  // A press has asked for a reset that has not been taken yet. Stored by the
  // editor thread, exchanged by the audio thread; it carries no data, so
  // relaxed order suffices.
  std::atomic<bool> mResetRequested{false};
};
