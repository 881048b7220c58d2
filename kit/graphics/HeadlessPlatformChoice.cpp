#include "kit/graphics/HeadlessEditorPlatform.h"

// Tests and tools draw the editor without a window system.
std::unique_ptr<IGraphicsPlatform> CreateEditorPlatform()
{
  return std::make_unique<HeadlessEditorPlatform>();
}
