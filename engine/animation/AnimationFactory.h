#pragma once
// Makes animations by their element tag ("MOVE", "COMPOSITE", ...) or by their stored kind code, with an
// empty name and the given target; abstract kinds and unknown names or codes give null.

#include <cstdint>
#include <memory>
#include <string>

namespace Engine
{

class CAnimation;
class CGameObject;

std::unique_ptr<CAnimation> CreateAnimationByName(const std::string& iTypeName, CGameObject* iTarget);
std::unique_ptr<CAnimation> CreateAnimationByKind(int32_t iKind, CGameObject* iTarget);

} // namespace Engine
