/*
 * Defines two program-wide integers, set before any dynamic initialisation runs.
 */
#include "settings/CurrentDocumentKind.h"

constinit int g_nDocType = 0;
constinit int g_nLayoutVariant = 0;
