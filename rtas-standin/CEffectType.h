#pragma once
// An effect type: one way the plug-in can sit on a track (its channel
// layout), as the group offers it to the host. The plug-in declares its
// names, support mask, stem formats and gestalts, and the process creator
// through which the library makes processes of the type.
//
// Threads: [main].

#include <cstdint>
#include <string>
#include <vector>

#include "rtas-standin/HostFaces.h"

class CEffectProcess;

using ProcessCreator = CEffectProcess* (*)();

// The channels of a stem format, as the host numbers its layouts; 0 for a
// number that names none.
int32_t ChannelCountForStemFormat(int32_t stemFormat);

class CEffectType : public rtas_host::EffectTypeFace
{
public:
  virtual ~CEffectType();
  CEffectType(const CEffectType&) = delete;
  CEffectType& operator=(const CEffectType&) = delete;

  void DeclareTypeNames(const char* names);
  void DeclareSupportMask(int32_t mask);
  void DeclareStemFormats(int32_t inputStemFormat, int32_t outputStemFormat, int32_t third);
  // The context is kept but never used.
  void SetProcessCreator(ProcessCreator creator, void* context);

  // ---- The host's face ----
  int32_t TypeId() const override { return mTypeId; }
  int32_t ProductCode() const override { return mProductCode; }
  int32_t Category() const override { return mCategory; }
  const char* TypeNames() const override { return mTypeNames.c_str(); }
  int32_t SupportMask() const override { return mSupportMask; }
  int32_t InputStemFormat() const override { return mInputStemFormat; }
  int32_t OutputStemFormat() const override { return mOutputStemFormat; }
  int32_t ThirdStemValue() const override { return mThirdStemValue; }
  int32_t TypeGestaltCount() const override { return static_cast<int32_t>(mTypeGestalts.size()); }
  int32_t TypeGestaltAt(int32_t index) const override;
  rtas_host::ProcessFace* NewProcess() override;

protected:
  CEffectType(int32_t typeId, int32_t productCode, int32_t category);
  void KeepTypeGestalt(int32_t gestalt) { mTypeGestalts.push_back(gestalt); }

private:
  int32_t mTypeId;
  int32_t mProductCode;
  int32_t mCategory;
  std::string mTypeNames;
  int32_t mSupportMask = 0;
  int32_t mInputStemFormat = -1;
  int32_t mOutputStemFormat = -1;
  int32_t mThirdStemValue = 0;
  std::vector<int32_t> mTypeGestalts;
  ProcessCreator mCreator = nullptr;
  void* mCreatorContext = nullptr;
};

class CEffectTypeRTAS : public CEffectType
{
public:
  CEffectTypeRTAS(int32_t typeId, int32_t productCode, int32_t category);
  virtual void DeclareTypeGestalt(int32_t gestalt);
};
