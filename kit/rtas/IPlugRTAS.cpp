/*
 * Carries edits made in the plug-in's editor to the RTAS process, which moves the parameter's host
 * control. Each of the three notifications runs the base's handling first and then calls the
 * process, provided one is attached.
 */
#include "kit/rtas/IPlugRTAS.h"

#include "kit/rtas/IPlugProcessRTAS.h"

IPlugRTAS::IPlugRTAS(PluginCreationInfo creationInfo, int nParams, const char* channelIOStr, int nPresets,
                     const char* effectName, const char* productName, const char* mfrName, int vendorVersion,
                     int uniqueId, int mfrId, int latency, bool isMultiOutput, int sideChainChannels)
  : IPlugBase(creationInfo, nParams, channelIOStr, nPresets, effectName, productName, mfrName, vendorVersion, uniqueId,
              mfrId, latency, isMultiOutput, sideChainChannels)
{
}

IPlugRTAS::~IPlugRTAS() = default;

void IPlugRTAS::BeginInformHostOfParamChange(int paramIdx)
{
  IPlugBase::BeginInformHostOfParamChange(paramIdx);
  // mProcess is null until AttachProcess has been called, so an edit before that reaches the base
  // alone.
  if (mProcess)
    mProcess->ParameterEditBegins(paramIdx);
}

void IPlugRTAS::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  IPlugBase::InformHostOfParamChange(paramIdx, normalizedValue);
  if (mProcess)
    mProcess->ParameterEdited(paramIdx, normalizedValue);
}

void IPlugRTAS::EndInformHostOfParamChange(int paramIdx)
{
  IPlugBase::EndInformHostOfParamChange(paramIdx);
  if (mProcess)
    mProcess->ParameterEditEnds(paramIdx);
}
