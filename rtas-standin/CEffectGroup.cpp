/*
 * Collects what the plug-in declares about its maker, product and gestalts, and owns the effect
 * types it appends. The index lookups answer 0 or null outside the range.
 */
#include "rtas-standin/CEffectGroup.h"

#include "rtas-standin/LibraryRecord.h"

using namespace library_record;

CEffectGroup::CEffectGroup()
{
  RecordCall("CEffectGroup");
}

CEffectGroup::~CEffectGroup()
{
  NoteCall("~CEffectGroup");
}

void CEffectGroup::InitGroup()
{
  RecordCall("CEffectGroup::InitGroup");
  // Called from here and not from the constructor, because the plug-in's override cannot be
  // reached until its derived part is constructed.
  RegisterEffectTypes();
}

void CEffectGroup::DeclareMakerNames(const char* names, int32_t makerCode)
{
  RecordCall("DeclareMakerNames", {Text(names), Hex(makerCode)});
  // A null pointer becomes empty text, since a std::string must not be assigned from null.
  mMakerNames = names ? names : "";
  mMakerCode = makerCode;
}

void CEffectGroup::DeclareProductNames(const char* names, int32_t version)
{
  RecordCall("DeclareProductNames", {Text(names), Number(version)});
  mProductNames = names ? names : "";
  mProductVersion = version;
}

void CEffectGroup::DeclareGroupGestalt(int32_t gestalt)
{
  RecordCall("DeclareGroupGestalt", {Number(gestalt)});
  mGroupGestalts.push_back(gestalt);
}

void CEffectGroup::AppendEffectType(CEffectType* type)
{
  // Owned before anything that can raise, so the type is deleted if recording or appending it
  // fails.
  std::unique_ptr<CEffectType> owned(type);
  if (!owned)
    return;
  RecordCall("AppendEffectType", {Hex(owned->TypeId())});
  mTypes.push_back(std::move(owned));
}

int32_t CEffectGroup::GroupGestaltAt(int32_t index) const
{
  return index >= 0 && index < GroupGestaltCount() ? mGroupGestalts[static_cast<size_t>(index)] : 0;
}

rtas_host::EffectTypeFace* CEffectGroup::EffectTypeAt(int32_t index)
{
  return index >= 0 && index < EffectTypeCount() ? mTypes[static_cast<size_t>(index)].get() : nullptr;
}
