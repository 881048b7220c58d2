#pragma once
// The kit's VST3 format base: one object is the host's component, audio
// processor, edit controller and unit info at once (a single-component
// effect). It announces the buses "Main Input" and "Output", registers the
// plug-in's parameters beside its own "Preset" and "Bypass", carries the
// host's parameter changes, blocks and tempo into IPlugBase, and saves and
// restores the parameter block with a bypass flag behind it.
//
// Threads, as in IPlugBase: [main] the host's main or user-interface thread,
// [audio] its audio thread. process(), initialize(), setupProcessing() and the
// state entries take PluginMutex; the controller's value entries need no
// lock, since the values they answer are atomic. Nothing on the audio path
// allocates (except for blocks longer than the announced maximum) or calls
// the host back.
//
// The component's and the controller's getState/setState share one signature;
// two small faces below route each interface's calls to its own operation.

#include <atomic>
#include <memory>

#include "kit/core/IPlugBase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace IPlugVST3Faces
{
// IComponent's state calls, under names of their own.
class ComponentFace : public Steinberg::Vst::IComponent
{
public:
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) final { return SetComponentStateData(state); }
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) final { return GetComponentStateData(state); }

protected:
  virtual Steinberg::tresult SetComponentStateData(Steinberg::IBStream* state) = 0;
  virtual Steinberg::tresult GetComponentStateData(Steinberg::IBStream* state) = 0;
};

// IEditController's state calls, under names of their own.
class ControllerFace : public Steinberg::Vst::EditController
{
public:
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) final { return SetControllerStateData(state); }
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) final { return GetControllerStateData(state); }

protected:
  virtual Steinberg::tresult SetControllerStateData(Steinberg::IBStream* state) = 0;
  virtual Steinberg::tresult GetControllerStateData(Steinberg::IBStream* state) = 0;
};
}  // namespace IPlugVST3Faces

class IPlugVST3 : public IPlugBase,
                  public IPlugVST3Faces::ControllerFace,
                  public IPlugVST3Faces::ComponentFace,
                  public Steinberg::Vst::IAudioProcessor,
                  public Steinberg::Vst::IUnitInfo
{
public:
  using tresult = Steinberg::tresult;
  using ParamID = Steinberg::Vst::ParamID;
  using ParamValue = Steinberg::Vst::ParamValue;

  static constexpr ParamID kPresetParamId = 0x70727374;  // 'prst'
  static constexpr ParamID kBypassParamId = 0x62706173;  // 'bpas'
  // Bytes of the bypass flag behind the parameter block in the saved state.
  static constexpr int kBypassFlagBytes = 4;

  // The identity, as IPlugBase takes it.
  IPlugVST3(PluginCreationInfo creationInfo, int nParams, const char* channelIOStr, int nPresets,
            const char* effectName, const char* productName, const char* mfrName, int vendorVersion, int uniqueId,
            int mfrId, int latency, bool isMultiOutput, int sideChainChannels);
  ~IPlugVST3() override;

  // ---- FUnknown: one object, one reference count ----
  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return ControllerFace::addRef(); }
  Steinberg::uint32 PLUGIN_API release() override { return ControllerFace::release(); }

  // ---- IPluginBase, shared by component and controller ----
  // [main] Registers the parameters and restores the current preset. A second
  // call (the host initialising the controller face too) changes nothing.
  tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  tresult PLUGIN_API terminate() override;

  // ---- IComponent [main] ----
  tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
  tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
  Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
  tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                Steinberg::Vst::BusInfo& bus) override;
  tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo, Steinberg::Vst::RoutingInfo& outInfo) override;
  tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                 Steinberg::int32 index, Steinberg::TBool state) override;
  tresult PLUGIN_API setActive(Steinberg::TBool state) override;

  // ---- IAudioProcessor ----
  // [main] Accepted only for one input and one output bus, each plain mono or
  // plain stereo, whose channel counts IPlugBase::LegalIO accepts.
  tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                        Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override;
  tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                       Steinberg::Vst::SpeakerArrangement& arr) override;
  tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;
  // [main] Stores the rate and the maximum block size and calls ResetProcessing.
  tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  // [audio] Parameter changes (the last point of each queue), the tempo, then
  // the block; the output's silence flags mark the channels that came out all
  // zeros. A call without samples or buffers only applies the changes. Throws
  // nothing.
  tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
  Steinberg::uint32 PLUGIN_API getTailSamples() override;

  // ---- IEditController [main] ----
  tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex, Steinberg::Vst::ParameterInfo& info) override;
  tresult PLUGIN_API getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                           Steinberg::Vst::String128 string) override;
  tresult PLUGIN_API getParamValueByString(ParamID tag, Steinberg::Vst::TChar* string,
                                           ParamValue& valueNormalized) override;
  ParamValue PLUGIN_API normalizedParamToPlain(ParamID tag, ParamValue valueNormalized) override;
  ParamValue PLUGIN_API plainParamToNormalized(ParamID tag, ParamValue plainValue) override;
  ParamValue PLUGIN_API getParamNormalized(ParamID tag) override;
  // Also where a preset change from the processing call reaches the host: the
  // host forwards the reported values here, on its user-interface thread, and
  // is then asked to read every value again.
  tresult PLUGIN_API setParamNormalized(ParamID tag, ParamValue value) override;
  // [main] A new view of the editor for "editor" (IPlugVST3View), none for
  // any other name, or where the editor has no window system. The host
  // releases it.
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

  // ---- IUnitInfo [main]: the root unit 0 alone, no program lists ----
  Steinberg::int32 PLUGIN_API getUnitCount() override { return 1; }
  tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
  Steinberg::int32 PLUGIN_API getProgramListCount() override { return 0; }
  tresult PLUGIN_API getProgramListInfo(Steinberg::int32 listIndex, Steinberg::Vst::ProgramListInfo& info) override;
  tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                    Steinberg::Vst::String128 name) override;
  tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                    Steinberg::Vst::CString attributeId, Steinberg::Vst::String128 attributeValue) override;
  tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex) override;
  tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                         Steinberg::int16 midiPitch, Steinberg::Vst::String128 name) override;
  Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override { return Steinberg::Vst::kRootUnitId; }
  tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID unitId) override;
  tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                  Steinberg::int32 busIndex, Steinberg::int32 channel,
                                  Steinberg::Vst::UnitID& unitId) override;
  tresult PLUGIN_API setUnitProgramData(Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                        Steinberg::IBStream* data) override;

  // ---- Host notification: the editor's edits reach the component handler ----
  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChange(int paramIdx) override;

protected:
  // The component's state is the same bytes as the controller's: hosts that
  // keep only the component state, or learn the initial values from it, would
  // otherwise lose the settings or show wrong ones.
  tresult SetComponentStateData(Steinberg::IBStream* state) override;
  tresult GetComponentStateData(Steinberg::IBStream* state) override;
  // [main] The parameter block, then the bypass flag (little-endian int32).
  tresult GetControllerStateData(Steinberg::IBStream* state) override;
  // [main] Reads a parameter block and the bypass flag back; a stream with less
  // than a whole block changes nothing. Tells the host to read the values again.
  tresult SetControllerStateData(Steinberg::IBStream* state) override;

private:
  struct BusRecord
  {
    Steinberg::Vst::SpeakerArrangement arrangement;
    bool active;
  };

  void RegisterParameters();
  // The controller's slot of a parameter id, or -1.
  int ControllerSlot(ParamID tag) const;
  int PresetSlot() const { return NParams() + 1; }
  int BypassSlot() const { return NParams(); }
  // The preset that a normalised "Preset" value selects (NaN counts as 0);
  // 1.0 lies past the last one.
  int PresetIndexFor(double normalized) const;
  void StoreControllerValue(int slot, double normalized);
  // [any, under PluginMutex] The controller's values from the plug-in's.
  void RefreshControllerValues();
  // [audio] The last point of every queue; answers whether a preset was restored.
  bool ApplyParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  // [audio] The processing call under PluginMutex; it may throw, process() catches.
  tresult ProcessLocked(Steinberg::Vst::ProcessData& data);
  // [audio] Reports every plug-in parameter's value to the host after a preset change.
  void ReportValuesToHost(Steinberg::Vst::IParameterChanges* outputChanges);
  void RestartHostParameterValues();

  bool mInitialized = false;
  BusRecord mInputBus;
  BusRecord mOutputBus;
  // What the controller answers for each parameter: the plug-in's parameters,
  // then "Bypass", then "Preset". Written by the host's controller calls and by
  // the processing call, read from any thread.
  std::unique_ptr<std::atomic<double>[]> mControllerValues;
  // Set by the processing call after a preset change; the host is told on its
  // user-interface thread, never from the audio thread.
  std::atomic<bool> mHostRestartPending{false};
};
