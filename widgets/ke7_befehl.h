#pragma once

#include "framework/ke7_sys.h"
#include "framework/ke7_uiservices.h"

#include <utility>

// The boundary of a command: whatever ends the command early is shown by the program's
// general error display (FehlerAnzeigen); nothing passes on into the event loop. Every
// handler that the event loop calls (keys, buttons, menus, selector changes, list clicks,
// timers, dialog buttons) runs through here.
template <class F> void BefehlAusfuehren(TkelUiServices &ui, F &&befehl)
{
    try {
        std::forward<F>(befehl)();
    } catch (...) {
        FehlerAnzeigen(ui, std::current_exception());
    }
}
