/*
 * Defines the destructor and a zahlEingeben default that always declines.
 */
#include "framework/ke7_uiservices.h"

TkelUiServices::~TkelUiServices() = default;

bool TkelUiServices::zahlEingeben(const QString &, const QString &, int, int, int &)
{
    return false;
}
