// The meter stage of the audio routine.

#include "processor/MorvekLintora.h"

void MorvekLintora::MeasureMeterLevels(const double* /*left*/, const double* /*right*/, int /*frames*/)
{
}

void MorvekLintora::UpdateMeterDisplay(int /*frames*/)
{
}
