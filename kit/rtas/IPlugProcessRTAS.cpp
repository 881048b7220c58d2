/*
 * Presents the plug-in to an RTAS host as a list of controls, an audio callback and one settings
 * chunk. InitializeProcess builds the controls, and ControlIndexOf then links a parameter index to
 * its control. Host changes arrive in ControlValueChanged and go to the plug-in, while edits
 * reported by the plug-in go the other way, as touch, set and release of the control. A chunk is a
 * header followed by the plug-in's parameter block, and restoring one also moves the controls to
 * the restored values.
 */
#include "kit/rtas/IPlugProcessRTAS.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "kit/rtas/IPlugCustomUI.h"
#include "kit/rtas/IPlugDigiView.h"
#include "rtas-standin/CCustomView.h"
#include "rtas-standin/CPluginControl.h"

using rtas_host::ChunkHeader;
using rtas_host::kChunkError;
using rtas_host::kNoError;

namespace
{
const uint8_t* ChunkData(const ChunkHeader* chunk)
{
  return reinterpret_cast<const uint8_t*>(chunk) + rtas_host::kChunkHeaderSize;
}

uint8_t* ChunkData(ChunkHeader* chunk)
{
  return reinterpret_cast<uint8_t*>(chunk) + rtas_host::kChunkHeaderSize;
}

// The bytes behind the header, as the chunk's size word tells them.
int32_t ChunkDataLength(const ChunkHeader* chunk)
{
  // The size word counts the header too, so a size no larger than the header gives 0 instead of a
  // negative length.
  return chunk->size > rtas_host::kChunkHeaderSize ? chunk->size - rtas_host::kChunkHeaderSize : 0;
}
}

IPlugProcessRTAS::IPlugProcessRTAS(int32_t productCode)
  : mProductCode(productCode)
  , mBlockSize(GetHostQuantum() > 0 ? GetHostQuantum() : kDefaultBlockSize)
  , mPlugin(CreateRtasPluginInstance())
{
  // After a throw here the destructor does not run for this object, which is why it can use
  // mPlugin without a null check.
  if (!mPlugin)
    throw std::bad_alloc();
  mPlugin->AttachProcess(this);
}

IPlugProcessRTAS::~IPlugProcessRTAS()
{
  mPlugin->AttachProcess(nullptr);
  // The editor window first: closing it still needs the plug-in's editor.
  mCustomUI.reset();
  mPlugin.reset();
}

// ---- Initialisation ----

void IPlugProcessRTAS::InitializeProcess()
{
  CEffectProcessRTAS::InitializeProcess();
  AddHostControls();
  // Every value reaches the processing state before the first block, as a
  // restore carries it: a new object's smoothers and detectors still hold
  // zeros, which would run "Stereo Width" at 0 % and aim the automatic gain
  // at 0 dB until the host moved those controls.
  ByteChunk current;
  if (mPlugin->SaveParamValues(current))
    mPlugin->RestoreParamBlock(current.Data(), current.Size());
  mPlugin->PrepareToProcess(GetSampleRate(), mBlockSize);
}

// Bypass goes in first and the parameters follow in index order with nothing between them, because
// ControlValueChanged finds a parameter by subtracting kFirstParameterControl from the control's
// index. A control inserted earlier would shift the parameters behind it. Ids are separate from
// indexes: parameter 3 gets kParameterControlIdBase + 3.
void IPlugProcessRTAS::AddHostControls()
{
  const int32_t bypassIndex =
    AddControl(std::make_unique<CPluginControl_OnOff>(kMasterBypassId, kMasterBypassNames, false, true).release());
  SetMasterBypassControl(bypassIndex);

  for (int paramIdx = 0; paramIdx < mPlugin->NParams(); ++paramIdx)
  {
    const PluginParameter* param = mPlugin->ParamAt(paramIdx);
    const int32_t id = kParameterControlIdBase + paramIdx;
    std::unique_ptr<CPluginControl> control;
    // Each kind must set control: there is no default branch, so a kind added without a case would
    // hand AddControl a null pointer.
    switch (param->Kind())
    {
    case ParameterKind::kSwitch:
    case ParameterKind::kList:
    {
      std::vector<std::string> items;
      for (int text = 0; text < param->NDisplayTexts(); ++text)
        items.emplace_back(param->DisplayTextAt(text));
      control = std::make_unique<CPluginControl_List>(id, param->Name(), items,
                                                      static_cast<int32_t>(std::lround(param->Default())), true);
      break;
    }
    case ParameterKind::kInteger:
      control = std::make_unique<CPluginControl_Discrete>(
        id, param->Name(), static_cast<int32_t>(std::lround(param->Min())),
        static_cast<int32_t>(std::lround(param->Max())), static_cast<int32_t>(std::lround(param->Default())), true);
      break;
    case ParameterKind::kUndeclared:
    case ParameterKind::kContinuous:
      control = std::make_unique<CPluginControl_Linear>(id, param->Name(), param->Min(), param->Max(), param->Step(),
                                                        param->Default(), true);
      break;
    }
    AddControl(control.release());
  }
}

// ---- Host controls ----

int32_t IPlugProcessRTAS::ControlValueOf(int paramIdx, double plain) const
{
  const CPluginControl* control = GetControl(ControlIndexOf(paramIdx));
  const PluginParameter* param = mPlugin->ParamAt(paramIdx);
  if (!control || !param)
    return 0;
  // Whole values are constrained and then rounded, so 2.6 becomes 3 if Constrain leaves it as it
  // is, where a plain cast would cut it to 2. Continuous values are passed on without a Constrain
  // here.
  if (param->IsWholeValued())
    return control->ControlValueFromDiscrete(static_cast<int32_t>(std::lround(param->Constrain(plain))));
  return control->ControlValueFromContinuous(plain);
}

double IPlugProcessRTAS::PlainValueOf(int paramIdx, int32_t controlValue) const
{
  const CPluginControl* control = GetControl(ControlIndexOf(paramIdx));
  const PluginParameter* param = mPlugin->ParamAt(paramIdx);
  if (!control || !param)
    return 0.0;
  // This must be the same test as in ControlValueOf, so that a value is read back on the scale it
  // was written with.
  if (param->IsWholeValued())
    return control->DiscreteFromControlValue(controlValue);
  return control->ContinuousFromControlValue(controlValue);
}

void IPlugProcessRTAS::ControlValueChanged(int32_t index)
{
  const CPluginControl* control = GetControl(index);
  if (!control)
    return;
  const int32_t controlValue = control->Value();
  // Bypass has no parameter index, so it is handled before the subtraction below; a nonzero
  // discrete value means bypassed.
  if (index == MasterBypassControl())
  {
    ScopedLock lock(mPlugin->PluginMutex());
    mPlugin->SetBypassed(control->DiscreteFromControlValue(controlValue) != 0);
    return;
  }
  const int paramIdx = index - kFirstParameterControl;
  if (mPlugin->ParamAt(paramIdx))
    mPlugin->ApplyHostControlChange(paramIdx, PlainValueOf(paramIdx, controlValue), false);
}

void IPlugProcessRTAS::ParameterEditBegins(int paramIdx)
{
  // The touch here and the release in ParameterEditEnds are a pair behind the same test, so a
  // parameter without a control gets neither.
  if (GetControl(ControlIndexOf(paramIdx)))
    TouchControl(ControlIndexOf(paramIdx));
}

// Converts normalized to plain and plain to control value, then sets only the host control; the
// plug-in's own value is not written here.
void IPlugProcessRTAS::ParameterEdited(int paramIdx, double normalizedValue)
{
  const PluginParameter* param = mPlugin->ParamAt(paramIdx);
  if (param && GetControl(ControlIndexOf(paramIdx)))
    SetControlValue(ControlIndexOf(paramIdx), ControlValueOf(paramIdx, param->FromNormalized(normalizedValue)));
}

void IPlugProcessRTAS::ParameterEditEnds(int paramIdx)
{
  if (GetControl(ControlIndexOf(paramIdx)))
    ReleaseControl(ControlIndexOf(paramIdx));
}

// ---- Audio ----

void IPlugProcessRTAS::Render(float** inputs, float** outputs, int32_t frames)
{
  mPlugin->ProcessFloatBuffers(inputs, InputCount(), outputs, OutputCount(), frames);
}

// ---- Settings chunks ----

int16_t IPlugProcessRTAS::GetChunkCount(int32_t* count)
{
  if (!count)
    return kChunkError;
  *count = 1;
  return kNoError;
}

int16_t IPlugProcessRTAS::GetChunkType(int32_t chunkNumber, int32_t* chunkType)
{
  // Chunks are numbered from 1, so 1 is the only number accepted.
  if (chunkNumber != 1 || !chunkType)
    return kChunkError;
  *chunkType = mProductCode;
  return kNoError;
}

int16_t IPlugProcessRTAS::GetChunkSize(int32_t chunkType, int32_t* size)
{
  if (chunkType != mProductCode || !size)
    return kChunkError;
  const int blockLength = mPlugin->ParamBlockLength();
  if (blockLength < 0)
    return kChunkError;
  *size = blockLength + kChunkHeaderSize;
  return kNoError;
}

int16_t IPlugProcessRTAS::GetChunk(int32_t chunkType, ChunkHeader* chunk)
{
  if (chunkType != mProductCode || !chunk)
    return kChunkError;
  ByteChunk block;
  if (!mPlugin->SaveParamValues(block))
    return kChunkError;
  // ChunkDataLength takes the header off again on the way in. The caller's buffer must hold the
  // header plus the whole block, as no capacity is passed in.
  chunk->size = block.Size() + kChunkHeaderSize;
  std::memcpy(ChunkData(chunk), block.Data(), static_cast<size_t>(block.Size()));
  return kNoError;
}

int16_t IPlugProcessRTAS::SetChunk(int32_t chunkType, const ChunkHeader* chunk)
{
  if (chunkType != mProductCode || !chunk)
    return kChunkError;
  try
  {
    ScopedLock lock(mPlugin->PluginMutex());
    if (!mPlugin->RestoreParamBlock(ChunkData(chunk), ChunkDataLength(chunk)))
      return kChunkError;
    for (int paramIdx = 0; paramIdx < mPlugin->NParams(); ++paramIdx)
      if (GetControl(ControlIndexOf(paramIdx)))
        SetControlValue(ControlIndexOf(paramIdx), ControlValueOf(paramIdx, mPlugin->ParamAt(paramIdx)->Value()));
  }
  catch (const std::exception&)
  {
    return kChunkError;
  }
  // Counted only after a completed restore; the error paths return before this.
  CountSettingsChange();
  return kNoError;
}

int16_t IPlugProcessRTAS::CompareChunk(int32_t /*chunkType*/, const ChunkHeader* chunk, bool* equal)
{
  // The type word in the chunk itself decides here, not the argument. An error return at this
  // point leaves *equal untouched.
  if (!chunk || !equal || chunk->chunkType != mProductCode)
    return kChunkError;
  try
  {
    ByteChunk block;
    // Only the bytes a block takes are read, however long the chunk says it is.
    block.PutBytes(ChunkData(chunk), std::min(ChunkDataLength(chunk), mPlugin->ParamBlockLength()));
    *equal = mPlugin->CompareParamValues(block, 0);
  }
  catch (const std::exception&)
  {
    return kChunkError;
  }
  return kNoError;
}

// ---- The custom view ----

CCustomView* IPlugProcessRTAS::CreateCustomView()
{
  if (!mPlugin->Editor())
    return nullptr;
  // Made on the first request and reused for later views. The null handle makes it take the
  // module-wide default.
  if (!mCustomUI)
    mCustomUI = std::make_unique<IPlugCustomUI>(mPlugin.get(), nullptr);
  CCustomView* view = NewViewFromDescription(IPlugDigiView::kDescription);
  IPlugDigiView* digiView = dynamic_cast<IPlugDigiView*>(view);
  // The cast also gives null for a null view, and deleting null does nothing, so one branch covers
  // both a failed creation and a view of another class.
  if (!digiView)
  {
    delete view;
    return nullptr;
  }
  digiView->AttachCustomUI(mCustomUI.get());
  return digiView;
}
