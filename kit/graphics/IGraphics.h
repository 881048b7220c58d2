#pragma once
// The editor graphics of a plug-in: the controls, their drawing and their
// mouse handling.

class IGraphics
{
public:
  virtual ~IGraphics() = default;

  // [any] Shows a parameter's value in every control bound to it; a plain value
  // is normalised and clamped first. Neither the plug-in nor the host is told.
  void ShowParameterInEditor(int paramIdx, double value, bool normalized);
  // [main] Makes the drawing surfaces once the controls are in place.
  void PrepareDraw();
};
