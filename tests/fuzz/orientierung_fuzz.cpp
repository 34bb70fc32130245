// Mutated file heads into the EXIF orientation reader, through the same device interface a
// file is read with. Anything but a value of 1..8, or a read beyond the data, is a finding.

#include "imaging/ke7_exif.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    // A copy of exactly the input's size, so that the sanitizer sees every read past its end.
    QByteArray bytes(reinterpret_cast<const char *>(daten), qsizetype(groesse));
    QBuffer puffer(&bytes);
    if (!puffer.open(QIODevice::ReadOnly))
        std::abort();
    const int wert = ExifOrientierungLesen(puffer);
    if (wert < 1 || wert > 8)
        std::abort();
    return 0;
}
