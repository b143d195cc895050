#pragma once
// The stem-and-branch name of a year (2013 gives 癸巳); empty for a negative year.
#include "framework/strings/CString.h"

CString SexagenaryYearName(int nYear);
