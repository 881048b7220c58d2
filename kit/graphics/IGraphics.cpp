#include "kit/graphics/IGraphics.h"

void IGraphics::ShowParameterInEditor(int /*paramIdx*/, double /*value*/, bool /*normalized*/) {}

void IGraphics::PrepareDraw() {}
