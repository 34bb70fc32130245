// The start of a JPEG file (as the overview reads it) into the EXIF thumbnail extraction: the
// thumbnail handed back must be a JPEG lying wholly inside the input, whatever the offsets in
// the EXIF block claim.

#include "imaging/ke7_exif.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QByteArray eingabe(reinterpret_cast<const char *>(daten), qsizetype(groesse));
    const QByteArray vorschau = ExifVorschau(eingabe);
    if (!vorschau.isEmpty()) {
        if (vorschau.size() < 4 || uchar(vorschau[0]) != 0xFF || uchar(vorschau[1]) != 0xD8)
            std::abort();
        if (eingabe.indexOf(vorschau) < 0)
            std::abort();
    }
    const int orientierung = ExifOrientierung(eingabe);
    if (orientierung < -1 || orientierung > 0xFFFF)
        std::abort();
    return 0;
}
