/*
 * A press only raises a flag; UpdateMeterDisplay takes it on a later call and returns that
 * readout's holds and highest values to -100 dB.
 */
#include "processor/IReadOutControl.h"

IReadOutControl::IReadOutControl(IPlugBase* plugin, const EditorRect& rect, const EditorTextStyle& style,
                                 const char* text)
  : ITextControl(plugin, rect, style, text)
{
  mResetRequested.store(false, std::memory_order_relaxed);
}

void IReadOutControl::HandleMouseDown(int /*x*/, int /*y*/, const MouseModifiers& /*modifiers*/)
{
  mResetRequested.store(true, std::memory_order_relaxed);
}
