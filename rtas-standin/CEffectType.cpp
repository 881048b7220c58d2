/*
 * Holds what the plug-in declares about one channel layout and makes processes for it. NewProcess
 * calls the registered creator, then tells the new process its type and the channel counts looked
 * up from the declared stem formats. The stem formats must therefore be declared before a process
 * is made, as later declarations do not reach existing ones.
 */
#include "rtas-standin/CEffectType.h"

#include "rtas-standin/CEffectProcess.h"
#include "rtas-standin/LibraryRecord.h"

using namespace library_record;

int32_t ChannelCountForStemFormat(int32_t stemFormat)
{
  // Stem format and channel count; 4 and 7 name no layout.
  static constexpr int32_t kLayouts[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 5}, {6, 6}, {8, 7}, {12, 8}};
  // Format 5 gives 5 channels and 12 gives 8, while 4, 7 and the initial -1 match no row and give
  // 0.
  for (const auto& layout : kLayouts)
    if (layout[0] == stemFormat)
      return layout[1];
  return 0;
}

CEffectType::CEffectType(int32_t typeId, int32_t productCode, int32_t category)
  : mTypeId(typeId), mProductCode(productCode), mCategory(category)
{
}

CEffectType::~CEffectType()
{
  // A destructor is noexcept by default, so an exception leaving it would end the host's program.
  try
  {
    NoteCall("~CEffectType", {Hex(mTypeId)});
  }
  catch (...)
  {
    // Without memory for the line the record goes without it.
  }
}

void CEffectType::DeclareTypeNames(const char* names)
{
  RecordCall("DeclareTypeNames", {Text(names)});
  mTypeNames = names ? names : "";
}

void CEffectType::DeclareSupportMask(int32_t mask)
{
  RecordCall("DeclareSupportMask", {Number(mask)});
  mSupportMask = mask;
}

void CEffectType::DeclareStemFormats(int32_t inputStemFormat, int32_t outputStemFormat, int32_t third)
{
  RecordCall("DeclareStemFormats", {Number(inputStemFormat), Number(outputStemFormat), Number(third)});
  mInputStemFormat = inputStemFormat;
  mOutputStemFormat = outputStemFormat;
  mThirdStemValue = third;
}

void CEffectType::SetProcessCreator(ProcessCreator creator, void* context)
{
  RecordCall("SetProcessCreator", {creator ? "creator" : "null", context ? "context" : "null"});
  mCreator = creator;
  mCreatorContext = context;
}

int32_t CEffectType::TypeGestaltAt(int32_t index) const
{
  return index >= 0 && index < TypeGestaltCount() ? mTypeGestalts[static_cast<size_t>(index)] : 0;
}

rtas_host::ProcessFace* CEffectType::NewProcess()
{
  // Nothing unwinds into the host: a creator that raises makes no process.
  CEffectProcess* process = nullptr;
  try
  {
    NoteCall("NewProcess", {Hex(mTypeId)});
    // A type without a creator makes no process, just like a creator that answers null.
    process = mCreator ? mCreator() : nullptr;
  }
  catch (...)
  {
    return nullptr;
  }
  if (!process)
    return nullptr;
  // Comes after construction, so the process's constructor still sees type 0 and no channels; the
  // counts are in place by the time the host can initialise it.
  process->AttachToType(mTypeId, ChannelCountForStemFormat(mInputStemFormat),
                        ChannelCountForStemFormat(mOutputStemFormat));
  return process;
}

CEffectTypeRTAS::CEffectTypeRTAS(int32_t typeId, int32_t productCode, int32_t category)
  : CEffectType(typeId, productCode, category)
{
  RecordCall("CEffectTypeRTAS", {Hex(typeId), Hex(productCode), Hex(category)});
}

void CEffectTypeRTAS::DeclareTypeGestalt(int32_t gestalt)
{
  RecordCall("DeclareTypeGestalt", {Number(gestalt)});
  KeepTypeGestalt(gestalt);
}
