#include "processor/MorvekLintora.h"

void MorvekLintora::LayoutEditor()
{
}
