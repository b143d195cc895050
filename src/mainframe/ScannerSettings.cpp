/*
 * Defines the shared scan settings, constant-initialised before any dynamic initialiser runs.
 */
#include "mainframe/ScannerSettings.h"

#include "adapters/scanner/ScanParam.h"

constinit ScanParam g_scanParam;
