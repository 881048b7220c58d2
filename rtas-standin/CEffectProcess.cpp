/*
 * Runs one plug-in instance between the host's calls and the plug-in's overrides. Initialize must
 * succeed before blocks reach Render; until then an RTAS process writes silence. Controls are
 * owned here and addressed by an index from 1, and their values pass between host and plug-in
 * through StoreValue. Exceptions from the plug-in's initialisation, control, view and render
 * overrides are caught here and turned into an error code, no view or silence, or dropped after a
 * control move.
 */
#include "rtas-standin/CEffectProcess.h"

#include <algorithm>
#include <atomic>

#include "rtas-standin/CCustomView.h"
#include "rtas-standin/CDAEError.h"
#include "rtas-standin/LibraryRecord.h"

using namespace library_record;
using rtas_host::kChunkError;
using rtas_host::kNoError;
using rtas_host::kUnknownError;

namespace
{
// Each process copies this once in its constructor, so a later change reaches new processes only.
std::atomic<int32_t> gHostQuantum{0};
}

void SetHostQuantumFrames(int32_t frames)
{
  gHostQuantum.store(frames > 0 ? frames : 0, std::memory_order_relaxed);
}

int32_t HostQuantumFrames()
{
  return gHostQuantum.load(std::memory_order_relaxed);
}

CEffectProcess::CEffectProcess() : mHostQuantum(HostQuantumFrames())
{
}

CEffectProcess::~CEffectProcess()
{
  // Done in the body, while the controls still exist; members are destroyed only after it.
  CloseCustomView();
  NoteCall("~CEffectProcess");
}

void CEffectProcess::AttachToType(int32_t typeId, int32_t inputs, int32_t outputs)
{
  mTypeId = typeId;
  mInputs = std::max(inputs, 0);
  mOutputs = std::max(outputs, 0);
}

int32_t CEffectProcess::AddControl(CPluginControl* control)
{
  // Taken over first, so the control is freed if recording or storing it raises.
  std::unique_ptr<CPluginControl> owned(control);
  if (!owned)
    return 0;
  // The first control gets index 1 and lies in slot 0, which leaves 0 free to mean that no control
  // was added.
  const int32_t index = ControlCount() + 1;
  RecordCall("AddControl", {Number(index), owned->Describe()});
  mControls.push_back(std::move(owned));
  return index;
}

void CEffectProcess::SetMasterBypassControl(int32_t index)
{
  RecordCall("SetMasterBypassControl", {Number(index)});
  mMasterBypassControl = index;
}

CPluginControl* CEffectProcess::GetControl(int32_t index) const
{
  return index >= 1 && index <= ControlCount() ? mControls[static_cast<size_t>(index - 1)].get() : nullptr;
}

int32_t CEffectProcess::GetControlValue(int32_t index) const
{
  const CPluginControl* control = GetControl(index);
  return control ? control->Value() : 0;
}

void CEffectProcess::SetControlValue(int32_t index, int32_t controlValue)
{
  NoteCall("SetControlValue", {Number(index), Number(controlValue)});
  if (CPluginControl* control = GetControl(index))
    control->StoreValue(controlValue);
}

void CEffectProcess::TouchControl(int32_t index)
{
  NoteCall("TouchControl", {Number(index)});
  if (CPluginControl* control = GetControl(index))
    control->SetTouched(true);
}

void CEffectProcess::ReleaseControl(int32_t index)
{
  NoteCall("ReleaseControl", {Number(index)});
  if (CPluginControl* control = GetControl(index))
    control->SetTouched(false);
}

void CEffectProcess::CountSettingsChange()
{
  NoteCall("CountSettingsChange");
  mSettingsChanges.fetch_add(1, std::memory_order_relaxed);
}

void CEffectProcess::Release()
{
  // Requires a process made with new; the pointer is dead once this returns.
  delete this;
}

void CEffectProcess::InitializeProcess()
{
  RecordCall("InitializeProcess", {Real(mSampleRate)});
}

int16_t CEffectProcess::Initialize(double sampleRate)
{
  // A repeated call succeeds without running the plug-in's initialisation again, and the first
  // sample rate stays.
  if (IsInitialized())
    return kNoError;
  // Set before InitializeProcess, whose overrides may already ask for the rate.
  mSampleRate = sampleRate;
  // A failed initialisation leaves the process as it was, for another try.
  const size_t controlsBefore = mControls.size();
  const int32_t bypassBefore = mMasterBypassControl;
  int16_t result = kNoError;
  try
  {
    InitializeProcess();
  }
  catch (const CDAEError& error)
  {
    result = error.Code();
  }
  catch (...)
  {
    result = kUnknownError;
  }
  if (result != kNoError)
  {
    // Drops the controls the failed try added, so that a second try hands out the same indices
    // again. With none before and three added, the list shrinks back to none and the next control
    // is number 1.
    mControls.resize(controlsBefore);
    mMasterBypassControl = bypassBefore;
    return result;
  }
  // Released last and read with acquire in IsInitialized, so an audio thread that sees true also
  // sees the controls and everything else set up before it.
  mInitialized.store(true, std::memory_order_release);
  return kNoError;
}

void CEffectProcess::SilenceOutputs(float* const* outputs, int32_t count, int32_t frames)
{
  // A null array, null channels and a negative frame count are all tolerated and write nothing.
  for (int32_t channel = 0; outputs && channel < count; ++channel)
    if (outputs[channel])
      std::fill_n(outputs[channel], std::max(frames, 0), 0.0f);
}

void CEffectProcess::RenderBlock(float* const* /*inputs*/, float* const* outputs, int32_t frames)
{
  SilenceOutputs(outputs, OutputCount(), frames);
}

bool CEffectProcess::MoveControl(int32_t index, int32_t controlValue)
{
  CPluginControl* control = GetControl(index);
  if (!control)
    return false;
  // Stored before the callback, which reads the new value through GetControlValue.
  control->StoreValue(controlValue);
  try
  {
    ControlValueChanged(index);
  }
  catch (...)
  {
    // Nothing unwinds into the host; the control keeps the host's value.
  }
  return true;
}

bool CEffectProcess::IsControlTouched(int32_t index) const
{
  const CPluginControl* control = GetControl(index);
  return control && control->IsTouched();
}

int16_t CEffectProcess::GetChunkCount(int32_t* count)
{
  if (count)
    *count = 0;
  return kNoError;
}

int16_t CEffectProcess::GetChunkType(int32_t /*chunkNumber*/, int32_t* /*chunkType*/)
{
  return kChunkError;
}

int16_t CEffectProcess::GetChunkSize(int32_t /*chunkType*/, int32_t* /*size*/)
{
  return kChunkError;
}

int16_t CEffectProcess::GetChunk(int32_t /*chunkType*/, rtas_host::ChunkHeader* /*chunk*/)
{
  return kChunkError;
}

int16_t CEffectProcess::SetChunk(int32_t /*chunkType*/, const rtas_host::ChunkHeader* /*chunk*/)
{
  return kChunkError;
}

int16_t CEffectProcess::CompareChunk(int32_t /*chunkType*/, const rtas_host::ChunkHeader* /*chunk*/, bool* /*equal*/)
{
  return kChunkError;
}

rtas_host::ViewFace* CEffectProcess::OpenCustomView(void* parentWindow)
{
  // While a view is open, a further call answers the same one and ignores the window passed.
  if (mView)
    return mView;
  CCustomView* view = nullptr;
  try
  {
    view = CreateCustomView();
    if (view && !view->OpenView(parentWindow))
    {
      delete view;
      view = nullptr;
    }
  }
  catch (...)
  {
    // Reached with a view if OpenView raised, and with null if the creation itself did; deleting
    // null does nothing.
    delete view;
    view = nullptr;
  }
  mView = view;
  return mView;
}

void CEffectProcess::CloseCustomView()
{
  if (!mView)
    return;
  CCustomView* view = mView;
  // Cleared before the view is closed, so a nested call from CloseView finds no view and cannot
  // delete it twice.
  mView = nullptr;
  view->CloseView();
  delete view;
}

CEffectProcessRTAS::CEffectProcessRTAS()
{
  RecordCall("CEffectProcessRTAS");
}

void CEffectProcessRTAS::RenderBlock(float* const* inputs, float* const* outputs, int32_t frames)
{
  if (frames < 1)
    return;
  if (!IsInitialized())
  {
    SilenceOutputs(outputs, OutputCount(), frames);
    return;
  }
  try
  {
    Render(const_cast<float**>(inputs), const_cast<float**>(outputs), frames);
  }
  catch (...)
  {
    // Overwrites the whole block, including whatever Render had written before it raised.
    SilenceOutputs(outputs, OutputCount(), frames);
  }
}
