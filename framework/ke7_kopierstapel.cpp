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

constexpr qint64 kKopierSchritt = qint64(8) << 20;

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

    // No write-back is started here: the kernel's own write-back and the flush of the batch
    // on its own thread keep the disk busy, and a start per file made the copying wait for
    // the disk's queue (1.5x the time of a durable cp for 7.7 GB).
    qint64 geschrieben = 0;
    // The kernel copies from page cache to page cache, without the two trips through this
    // process's memory that read() and write() cost (a third of the time of a copy from a warm
    // cache). File systems that cannot (another kind of file system, old kernels) refuse the
    // first call, and the copy is made by reading and writing.
    bool imKern = true;
    for (;;) {
        const ssize_t n = ::copy_file_range(q.handle(), nullptr, temp->deskriptor(), nullptr, size_t(kKopierSchritt), 0);
        if (n > 0) {
            geschrieben += n;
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
            geschrieben += n;
        }
    }
    temp->zeitSetzen(ZweiSekundenZeit(qi.lastModified()));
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
    const QString z = QDir::cleanPath(QFileInfo(ziel).absoluteFilePath());
    if (m_ausstehend.contains(z) || (m_flug && m_flug->ziele.contains(z)))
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
        sichernUndEinsetzen(true);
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

void TkelKopierStapel::fliegen(Flug &flug, std::atomic<int> &eingesetzt)
{
    std::vector<Kopie> &stapel = flug.stapel;
    // Write-back of the whole batch at once: the first flush waits for the data, and its
    // journal commit takes the others along, so the later ones find little left to do.
    for (Kopie &k : stapel)
        (void)::sync_file_range(k.datei->deskriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
    size_t gesichert = 0;
    for (; gesichert < stapel.size(); ++gesichert) {
        Kopie &k = stapel[gesichert];
        if (!k.datei->sichern()) {
            flug.fehler = std::make_exception_ptr(KopieNichtGeschrieben(k.ziel, k.datei->fehler()));
            break;
        }
    }
    for (size_t i = 0; i < gesichert; ++i) {
        Kopie &k = stapel[i];
        if (!k.datei->einsetzen()) {
            // Earlier in the order than a failed flush.
            flug.fehler = std::make_exception_ptr(KopieNichtGeschrieben(k.ziel, k.datei->fehler()));
            break;
        }
        flug.ordner.insert(QFileInfo(k.datei->ziel()).absolutePath());
        ++eingesetzt;
    }
    // From the failed one on nothing takes a name: their temporary files go.
    stapel.clear();
}

void TkelKopierStapel::abwarten()
{
    if (!m_flug)
        return;
    const std::unique_ptr<Flug> flug = std::move(m_flug);
    if (flug->faden.joinable())
        flug->faden.join();
    m_ordner.unite(flug->ordner);
    if (flug->fehler) {
        // Every copy written after the failed one comes later in the order: none gets a name.
        Verwerfen();
        std::rethrow_exception(flug->fehler);
    }
}

void TkelKopierStapel::sichernUndEinsetzen(bool imHintergrund)
{
    abwarten();
    if (m_offen.empty())
        return;
    auto flug = std::make_unique<Flug>();
    flug->stapel = std::move(m_offen);
    flug->ziele = std::move(m_ausstehend);
    m_offen.clear();
    m_offenBytes = 0;
    m_ausstehend.clear();
    Flug *f = flug.get();
    if (imHintergrund) {
        std::atomic<int> *eingesetzt = &m_eingesetzt;
        f->faden = std::thread([f, eingesetzt] { fliegen(*f, *eingesetzt); });
    } else {
        fliegen(*f, m_eingesetzt);
    }
    m_flug = std::move(flug);
}

void TkelKopierStapel::ordnerSichern()
{
    for (const QString &o : std::as_const(m_ordner))
        OrdnerSichern(o);
    m_ordner.clear();
}

TkelKopierStapel::~TkelKopierStapel()
{
    try {
        abwarten();
    } catch (...) {
    }
    ordnerSichern();
}

void TkelKopierStapel::Abschliessen()
{
    try {
        sichernUndEinsetzen(false);
        abwarten();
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
    // The batch on its way is complete: it keeps going and gets its names.
    try {
        abwarten();
    } catch (...) {
    }
}
