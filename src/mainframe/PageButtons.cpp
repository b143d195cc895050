#include "mainframe/PageButtons.h"

void HidePageButtons()
{
    // The main window does not carry page buttons yet: nothing is shown, so nothing to hide.
}
