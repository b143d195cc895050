/*
 * One constant-initialized colour record under two names, ready before dynamic initializers run.
 */
#include "text/DefaultCalendarColors.h"

#include "text/CCalendarColors.h"

constinit CCalendarColors g_calendarColors;
CCalendarColors& g_defaultCalendarColors = g_calendarColors;
