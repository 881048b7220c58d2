#include "kit/graphics/HeadlessEditorPlatform.h"

// Linux has no windowed platform yet: the editor draws headless.
std::unique_ptr<IGraphicsPlatform> CreateEditorPlatform()
{
  return std::make_unique<HeadlessEditorPlatform>();
}
