#pragma once
// The kit's RTAS format base: the plug-in on IPlugBase, hosted by the RTAS
// process object (IPlugProcessRTAS) that made it. The process carries the
// host's blocks, control moves, settings chunks and view requests into the
// base; this class carries the editor's edits the other way, to the host
// control of the parameter.
//
// Threads, as in IPlugBase.

#include "kit/core/IPlugBase.h"

class IPlugProcessRTAS;

class IPlugRTAS : public IPlugBase
{
public:
  // The identity, as IPlugBase takes it.
  IPlugRTAS(PluginCreationInfo creationInfo, int nParams, const char* channelIOStr, int nPresets,
            const char* effectName, const char* productName, const char* mfrName, int vendorVersion, int uniqueId,
            int mfrId, int latency, bool isMultiOutput, int sideChainChannels);
  ~IPlugRTAS() override;

  // [main] The process that hosts the plug-in, once it has made it; none
  // while the process is being torn down.
  void AttachProcess(IPlugProcessRTAS* process) { mProcess = process; }

  // ---- Host notification: an edit in the editor moves the parameter's host control ----
  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChange(int paramIdx) override;

private:
  IPlugProcessRTAS* mProcess = nullptr;
};
