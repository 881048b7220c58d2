#pragma once
// A knob drawn from a multi-frame image with its parameter's value as text
// beside or over it. A press on the text opens the value entry, a press
// elsewhere on the control grabs the knob, a double-click returns it to its
// default. The control is always bound to an existing parameter.
//
// Threads: [main] (the editor's user-interface thread), apart from what the
// knob bases take from any thread (SetDisplayValue, dirty marks).

#include <string>

#include "kit/graphics/IControl.h"

// Where the value text sits, relative to the knob.
enum KnobLabelPosition : int32_t
{
  kLabelBelow = 0,
  kLabelAbove = 1,
  kLabelOver = 2,  // over the knob, centred on it vertically
  kLabelLeft = 3,
  kLabelRight = 4,
};

class IKnobMultiControlText : public IKnobMultiControl
{
public:
  // Drags vertically with gearing 4. The text box is placed by
  // labelPosition (textOffset moves it further down below the knob only);
  // positions outside 0-4 leave it all zero. The target rectangle grows to
  // take in the box.
  IKnobMultiControlText(IPlugBase* plugin, int x, int y, int paramIdx, const EditorBitmap& bitmap,
                        const EditorTextStyle& style, bool showUnitLabel, int labelPosition, int textOffset);
  ~IKnobMultiControlText() override;

  // Value entry inside the text box, otherwise the knob's drag handling with
  // no distance (the unchanged value is committed).
  void HandleMouseDown(int x, int y, const MouseModifiers& modifiers) override;
  void HandleDoubleClick(int x, int y, const MouseModifiers& modifiers) override;
  // The knob's frame, then the value text measured into the text box and drawn there.
  bool Paint(IGraphics* graphics) override;

  // The box the value text was last measured into (before the first paint:
  // the box the label position placed).
  const EditorRect& ValueTextBox() const { return mValueTextBox; }
  const EditorRect& KnobBox() const { return mKnobBox; }
  const std::string& ValueText() const { return mValueText; }

private:
  EditorRect mValueTextBox;
  EditorRect mKnobBox;
  std::string mValueText;
  bool mShowUnitLabel;
};
