#include "processor/MorvekLintora.h"

void MorvekLintora::ResetProcessing()
{
  ScopedLock lock(PluginMutex());
  mIntSampleRate = static_cast<int32_t>(HostSampleRate());
}

void MorvekLintora::ParameterChanged(int paramIdx, bool /*restoring*/)
{
  ScopedLock lock(PluginMutex());
  if (const PluginParameter* param = ParamAt(paramIdx))
    mSmoother[paramIdx].target = param->Value();
}

void MorvekLintora::ProcessBlock(double** inputs, double** outputs, int frames)
{
  IPlugFormatBase::ProcessBlock(inputs, outputs, frames);
}
