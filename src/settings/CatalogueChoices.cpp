/*
 * Defines two shared strings whose constant initialisation needs no constructor at load.
 */
#include "settings/CatalogueChoices.h"

constinit CString g_strBackdropCategory;
constinit CString g_strPreselectTemplate;
