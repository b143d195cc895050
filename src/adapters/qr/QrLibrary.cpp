/*
 * Fills one shared table of library functions by name; C++ runs a static's initialiser once, even
 * when several threads make the first call.
 */
#include "adapters/qr/QrLibrary.h"

#include "framework/system/SharedLibrary.h"

const QrLibrary* QrLibrary::Get()
{
    static const QrLibrary q = [] {
        static SharedLibrary library("libqrencode.so.4");
        QrLibrary table;
        table.encodeData = library.Function<decltype(table.encodeData)>("QRcode_encodeData");
        table.free = library.Function<decltype(table.free)>("QRcode_free");
        return table;
    }();
    return q.encodeData && q.free ? &q : nullptr;
}
