#include "archive/alb_titel.h"

#include "framework/ke7_dir.h"
#include "framework/ke7_str.h"
#include "framework/pex_ini.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A bare stat: QFileInfo's own bookkeeping costs more than the system call, and a search
// index build asks this twice for each of thousands of day folders.
bool istDatei(const QString &pfad)
{
    struct stat st;
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

QString TitelDateiPfad(const QString &ordner, const QString &name)
{
    const QString basis = MitSchraegstrich(ordner);
    const QString gross = basis + Grossbuchstaben(name);
    if (istDatei(gross))
        return gross;
    const QString genau = basis + name;
    if (istDatei(genau))
        return genau;
    // The file system is case-sensitive, the stores' names are not: an album.dat written by
    // another program still counts. Of several spellings the first in code order wins, so the
    // choice does not depend on the directory order.
    QString gefunden;
    QDirIterator it(basis.isEmpty() ? QStringLiteral(".") : basis, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString kandidat = it.fileName();
        if (TextGleich(kandidat, name) && (gefunden.isEmpty() || kandidat < gefunden))
            gefunden = kandidat;
    }
    return gefunden.isEmpty() ? genau : basis + gefunden;
}

QString JahresDateiPfad(const QString &jahresOrdner)
{
    return TitelDateiPfad(jahresOrdner, kVerzeichnisDat);
}

namespace {

// The blanks the ini reader trims from the ends of a name.
bool istRandLeer(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x20 || u == 0x09 || u == 0x0B || u == 0x0C || u == 0x1A;
}

int hexWert(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString TitelstoreName(const QString &tagName)
{
    qsizetype anfang = 0;
    qsizetype ende = tagName.size();
    while (anfang < ende && istRandLeer(tagName[anfang]))
        ++anfang;
    while (ende > anfang && istRandLeer(tagName[ende - 1]))
        --ende;
    QString name;
    name.reserve(tagName.size() + 6);
    for (qsizetype i = 0; i < tagName.size(); ++i) {
        const QChar c = tagName[i];
        const bool ersetzen = i < anfang || i >= ende || c == QLatin1Char(']') || c == QLatin1Char('=')
            || c == QLatin1Char('\r') || c == QLatin1Char('\n')
            || (i == 0 && (c == QLatin1Char('[') || c == QLatin1Char(';')));
        if (ersetzen)
            name += QLatin1Char('/') + QStringLiteral("%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
        else
            name += c;
    }
    return name;
}

QString TagAusTitelstoreName(const QString &storeName)
{
    if (!storeName.contains(QLatin1Char('/')))
        return storeName;
    QString name;
    name.reserve(storeName.size());
    for (qsizetype i = 0; i < storeName.size(); ++i) {
        if (storeName[i] == QLatin1Char('/') && i + 2 < storeName.size() && hexWert(storeName[i + 1]) >= 0
            && hexWert(storeName[i + 2]) >= 0) {
            name += QChar(char16_t(hexWert(storeName[i + 1]) * 16 + hexWert(storeName[i + 2])));
            i += 2;
        } else {
            name += storeName[i];
        }
    }
    return name;
}

QString AlbumTitelLesen(const QString &tagOrdner)
{
    return PexIni::lesen(
        TitelDateiPfad(tagOrdner, kAlbumDat), QStringLiteral("TITEL"), QStringLiteral("TITELNAME"), kOhneTitel);
}

QString AlbumTitelLesenIn(int jahresFd, const QString &jahresOrdner, const QString &tagName)
{
    const QString ohne = kOhneTitel;
    // The two spellings TitelDateiPfad tries first, opened below the open year folder: one
    // short path lookup each instead of a stat of the whole path and then an open of it.
    // Both spellings are nine bytes long, so one path serves for both.
    QByteArray relativ = QFile::encodeName(tagName) + "/ALBUM.DAT";
    const qsizetype name = relativ.size() - 9;
    for (const char *spelling : { "ALBUM.DAT", "Album.dat" }) {
        std::memcpy(relativ.data() + name, spelling, 9);
        const int fd = ::openat(jahresFd, relativ.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st;
            const bool datei = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
            const QString titel = datei ? PexIni::lesenOffen(fd, st.st_size, jahresOrdner, relativ,
                                              QStringLiteral("TITEL"), QStringLiteral("TITELNAME"), ohne)
                                        : QString();
            ::close(fd);
            if (datei)
                return titel;
            continue;
        }
        if (errno == ENOENT || errno == ENOTDIR)
            continue;
        // A store that is there but cannot be opened is still the store: no title, as the
        // reader gives for it; anything else in its place is passed over like a missing one.
        struct stat st;
        if (::fstatat(jahresFd, relativ.constData(), &st, 0) == 0 && S_ISREG(st.st_mode))
            return ohne;
    }
    // Another spelling, or none: the rare case, left to the lookup by listing.
    return AlbumTitelLesen(MitSchraegstrich(jahresOrdner) + tagName);
}
