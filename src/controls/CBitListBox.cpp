/*
 * Supplies only the runtime class data that the class declaration asks for.
 */
#include "controls/CBitListBox.h"

IMPLEMENT_DYNAMIC(CBitListBox, CListBox)
