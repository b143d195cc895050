#pragma once
// An opaque place in a framework list: GetHeadPosition, GetNext and the like hand it out and
// take it back. Null means "none" (past the end, not found).
struct VelmetPositionTag;
using POSITION = VelmetPositionTag*;
