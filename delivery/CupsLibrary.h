#pragma once

#include <cups/cups.h>

namespace delivery {

// libcups, loaded the first time printing asks the system something rather
// than at the program's start: below it are GnuTLS, Kerberos, Avahi and a
// dozen more libraries that a press which does not print never needs, and
// each one loaded costs the start of every program.
struct CupsLibrary {
    decltype(&::cupsAddOption) addOption;
    decltype(&::cupsFreeOptions) freeOptions;
    decltype(&::cupsGetOption) getOption;
    decltype(&::cupsPrintFile2) printFile2;
    decltype(&::cupsGetDests2) getDests2;
    decltype(&::cupsGetDest) getDest;
    decltype(&::cupsGetNamedDest) getNamedDest;
    decltype(&::cupsFreeDests) freeDests;
    decltype(&::cupsServer) server;
    decltype(&::cupsEncryption) encryption;
    decltype(&::cupsDoRequest) doRequest;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpClose) httpClose;
    decltype(&::ippPort) ippPort;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetString) ippGetString;
    decltype(&::ippDelete) ippDelete;
    decltype(&::pwgMediaForPWG) pwgMediaForPWG;
    decltype(&::pwgMediaForPPD) pwgMediaForPPD;
    decltype(&::pwgMediaForLegacy) pwgMediaForLegacy;

    // The library, loaded on the first call; null when it cannot be loaded
    // (then printing finds no print server).
    static const CupsLibrary* get();
};

}  // namespace delivery
