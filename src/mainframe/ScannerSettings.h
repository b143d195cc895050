#pragma once
// The scanner settings of the current run, kept from one scan to the next.
struct ScanParam;

extern ScanParam g_scanParam;
