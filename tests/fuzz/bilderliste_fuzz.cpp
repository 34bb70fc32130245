// Arbitrary bytes as a day's picture record of the year publishing: reading must never crash
// or hang, every number it keeps is positive and every path non-empty, and what it keeps
// survives writing and reading again (a record of the first format comes back in the current
// one, with the same bytes from then on).
#include "web/alb_htmlcreator.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TbildListe liste = BilderlisteLesen(bytes);
    bool alt = false;
    for (auto it = liste.begin(); it != liste.end(); ++it) {
        if (it.key() <= 0 || it.value().pfad.isEmpty())
            std::abort();
        alt = alt || it.value().altesFormat;
    }
    const QByteArray geschrieben = BilderlisteKodieren(liste);
    if (geschrieben.count('\n') != liste.size() + 1)
        std::abort();
    const TbildListe wieder = BilderlisteLesen(geschrieben);
    if (wieder.size() != liste.size() || BilderlisteKodieren(wieder) != geschrieben)
        std::abort();
    if (!alt && !(wieder == liste))
        std::abort();
    return 0;
}
