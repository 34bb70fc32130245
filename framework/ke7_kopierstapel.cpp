#include "framework/ke7_kopierstapel.h"

#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <utility>

namespace {

QString mitGrund(const QString &text, const QString &grund)
{
    return grund.isEmpty() ? text : text + QLatin1Char('\r') + grund;
}

// Write-back is started every few megabytes, so that a large file is on its way to the disk
// while it is still being copied and the flush at the end of the batch finds little left.
constexpr qint64 kRueckschreibSchritt = qint64(8) << 20;

void rueckschreibenStarten(int fd, qint64 von, qint64 bis)
{
    if (fd >= 0 && bis > von)
        (void)::sync_file_range(fd, von, bis - von, SYNC_FILE_RANGE_WRITE);
}

} // namespace

TkelFehler KopieNichtGeschrieben(const QString &ziel, const QString &grund)
{
    return TkelFehler(
        mitGrund(QLatin1String("Die Datei\r") + ziel + QLatin1String("\rkann nicht geschrieben werden."), grund));
}

std::unique_ptr<TkelAtomarDatei> KopieSchreiben(
    const QString &quelle, const QString &ziel, TkelAtomarDatei::Sicherung sicherung)
{
    if (TrimBlanks(ziel).isEmpty() || TrimBlanks(quelle).compare(TrimBlanks(ziel), Qt::CaseInsensitive) == 0)
        return nullptr;
    const QFileInfo qi(quelle);
    // Only regular files: reading a pipe or a device could block or never end.
    if (quelle.isEmpty() || !qi.isFile())
        return nullptr;
    const QFileInfo zi(ziel);
    if (zi.exists() && qi.canonicalFilePath() == zi.canonicalFilePath())
        return nullptr;

    const QString nichtAngelegt = QLatin1String("Die Datei\r") + ziel + QLatin1String("\rkann nicht angelegt werden.");
    auto temp = std::make_unique<TkelAtomarDatei>(ziel, sicherung);
    const auto zielFehler = [&]() {
        if (temp->fehlerart() == TkelAtomarDatei::Fehlerart::Schreibgeschuetzt)
            return TkelFehler(QLatin1String("Die Datei\r") + ziel
                + QStringLiteral("\rist schreibgeschützt und kann nicht ersetzt werden."));
        return TkelFehler(mitGrund(nichtAngelegt, temp->fehler()));
    };
    if (!temp->pruefen())
        throw zielFehler();

    QFile q(quelle);
    const QString nichtGelesen = QLatin1String("Die Datei\r") + quelle + QLatin1String("\rkann nicht gelesen werden.");
    if (!q.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw TkelFehler(mitGrund(nichtGelesen, q.errorString()));
    if (!temp->oeffnen())
        throw zielFehler();

    const bool rueckschreiben = sicherung != TkelAtomarDatei::Sicherung::NurAtomar;
    qint64 geschrieben = 0;
    qint64 gestartet = 0;
    const auto weiter = [&](qint64 n) {
        geschrieben += n;
        if (rueckschreiben && geschrieben - gestartet >= kRueckschreibSchritt) {
            rueckschreibenStarten(temp->deskriptor(), gestartet, geschrieben);
            gestartet = geschrieben;
        }
    };
    // The kernel copies from page cache to page cache, without the two trips through this
    // process's memory that read() and write() cost (a third of the time of a copy from a warm
    // cache). File systems that cannot (another kind of file system, old kernels) refuse the
    // first call, and the copy is made by reading and writing.
    bool imKern = true;
    for (;;) {
        const ssize_t n = ::copy_file_range(q.handle(), nullptr, temp->deskriptor(), nullptr, size_t(kRueckschreibSchritt), 0);
        if (n > 0) {
            weiter(n);
            continue;
        }
        if (n == 0) {
            // Files of /proc and the like say nothing to it; reading gets their content.
            imKern = geschrieben > 0;
            break;
        }
        if (errno == EINTR)
            continue;
        if (geschrieben == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP
                || errno == ETXTBSY || errno == EBADF || errno == EPERM)) {
            imKern = false;
            break;
        }
        throw KopieNichtGeschrieben(ziel, SystemFehlertext(errno));
    }
    if (!imKern) {
        constexpr qint64 stueck = 1 << 20;
        const std::unique_ptr<char[]> puffer(new char[stueck]);
        for (;;) {
            const qint64 n = q.read(puffer.get(), stueck);
            if (n < 0)
                throw TkelFehler(mitGrund(nichtGelesen, q.errorString()));
            if (n == 0)
                break;
            if (!temp->schreiben(puffer.get(), n))
                throw KopieNichtGeschrieben(ziel, temp->fehler());
            weiter(n);
        }
    }
    temp->zeitSetzen(ZweiSekundenZeit(qi.lastModified()));
    if (rueckschreiben)
        rueckschreibenStarten(temp->deskriptor(), gestartet, geschrieben);
    return temp;
}

TkelKopierStapel::TkelKopierStapel(qint64 stapelBytes, int stapelDateien)
    : m_stapelBytes(std::max<qint64>(1, stapelBytes))
    , m_stapelDateien(std::max(1, stapelDateien))
{
}

void TkelKopierStapel::zielFrei(const QString &ziel)
{
    // A second copy to a target of the batch must see the first one in place (and must not
    // race it for the name).
    if (m_ausstehend.contains(QDir::cleanPath(QFileInfo(ziel).absoluteFilePath())))
        Abschliessen();
}

bool TkelKopierStapel::Kopieren(const QString &quelle, const QString &ziel)
{
    zielFrei(ziel);
    std::unique_ptr<TkelAtomarDatei> datei;
    try {
        datei = KopieSchreiben(quelle, ziel, TkelAtomarDatei::Sicherung::VomAufrufer);
    } catch (...) {
        // The copies before this one are complete: they get their names first.
        Abschliessen();
        throw;
    }
    if (!datei)
        return false;
    const int fd = datei->deskriptor();
    struct stat s {};
    m_offenBytes += ::fstat(fd, &s) == 0 ? qint64(s.st_size) : 0;
    m_offen.push_back({ std::move(datei), ziel });
    m_ausstehend.insert(QDir::cleanPath(QFileInfo(ziel).absoluteFilePath()));
    ++m_hinzugefuegt;
    if (m_offenBytes >= m_stapelBytes || int(m_offen.size()) >= m_stapelDateien)
        sichernUndEinsetzen();
    return true;
}

bool TkelKopierStapel::KopierenWennFehlt(const QString &quelle, const QString &ziel, bool ueberschreiben)
{
    zielFrei(ziel);
    if (!ueberschreiben && DateiVorhanden(ziel, nullptr))
        return false;
    return Kopieren(quelle, ziel);
}

bool TkelKopierStapel::KopierenWennNeuer(const QString &quelle, const QString &ziel)
{
    zielFrei(ziel);
    const QDateTime q = Dateidatum(quelle);
    if (!q.isValid())
        return false;
    const QDateTime z = Dateidatum(ziel);
    if (z.isValid() && q <= z)
        return false;
    return Kopieren(quelle, ziel);
}

void TkelKopierStapel::sichernUndEinsetzen()
{
    std::vector<Kopie> stapel = std::move(m_offen);
    m_offen.clear();
    m_offenBytes = 0;
    m_ausstehend.clear();
    std::exception_ptr fehler;
    // The write-back of every file runs already; the first flush waits for the data and its
    // journal commit takes the others along, so the later ones find little left to do.
    size_t gesichert = 0;
    for (; gesichert < stapel.size(); ++gesichert) {
        Kopie &k = stapel[gesichert];
        if (!k.datei->sichern()) {
            fehler = std::make_exception_ptr(KopieNichtGeschrieben(k.ziel, k.datei->fehler()));
            break;
        }
    }
    size_t eingesetzt = 0;
    for (; eingesetzt < gesichert; ++eingesetzt) {
        Kopie &k = stapel[eingesetzt];
        if (!k.datei->einsetzen()) {
            // Earlier in the order than a failed flush.
            fehler = std::make_exception_ptr(KopieNichtGeschrieben(k.ziel, k.datei->fehler()));
            break;
        }
        m_ordner.insert(QFileInfo(k.datei->ziel()).absolutePath());
    }
    m_eingesetzt += int(eingesetzt);
    // From the failed one on nothing takes a name: their temporary files go.
    stapel.clear();
    if (fehler)
        std::rethrow_exception(fehler);
}

void TkelKopierStapel::ordnerSichern()
{
    for (const QString &o : std::as_const(m_ordner))
        OrdnerSichern(o);
    m_ordner.clear();
}

TkelKopierStapel::~TkelKopierStapel()
{
    ordnerSichern();
}

void TkelKopierStapel::Abschliessen()
{
    try {
        sichernUndEinsetzen();
    } catch (...) {
        ordnerSichern();
        throw;
    }
    ordnerSichern();
}

void TkelKopierStapel::Verwerfen()
{
    m_offen.clear();
    m_offenBytes = 0;
    m_ausstehend.clear();
}
