#pragma once
// The message of a picture command whose dialog this version does not offer.
#include "framework/core/WinTypes.h"

// String 33769 "這個版本並不提供此項功能."
constexpr UINT IDS_FEATURE_NOT_OFFERED = 33769;

// Says that the feature is not offered; nothing else happens.
void ShowFeatureMissing();
