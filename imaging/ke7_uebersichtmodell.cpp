/*
 * Keeps one tile per photo and loads thumbnails on a thread pool when they are asked for. When
 * data() meets a missing tile, it calls Anfordern, which pushes the row on the m_wartend stack.
 * starten hands at most one row per pool thread to the pool. Each worker posts its result back to
 * the GUI thread, where angekommen stores it, trims memory with begrenzen and starts the next row.
 * A generation counter, raised by every setFotos, lets results for an older list be dropped. The
 * pool also runs the lower-priority writes back to the shared cache.
 */
#include "imaging/ke7_uebersichtmodell.h"

#include <QColor>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cstdlib>

namespace {

// Tiles kept in memory: enough for several screens around the one shown, few enough that a
// day of thousands of photos stays small (a 128-pixel tile is about 50 KB).
constexpr int kHoechstensKacheln = 1500;

const QColor kKachelGrau(0x40, 0x40, 0x40);

} // namespace

TkelUebersichtModell::TkelUebersichtModell(QObject *parent)
    : QAbstractListModel(parent)
{
    // starten runs jobs only while fewer than maxThreadCount are running, so the count must be at
    // least 1 or no tile would ever load.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

TkelUebersichtModell::~TkelUebersichtModell()
{
    // Rows that have not started never reach the pool. waitForDone then blocks until running jobs
    // and the cache writes they queued are finished, since each job holds a raw pointer to this
    // model.
    m_wartend.clear();
    m_pool.waitForDone();
}

void TkelUebersichtModell::setFotos(const QStringList &fotos)
{
    beginResetModel();
    // Thumbnails still in work for the old list arrive with the old generation and are ignored.
    // m_laufend is not reset because those jobs still count themselves down in angekommen.
    ++m_generation;
    m_fotos = fotos;
    m_kacheln.assign(size_t(fotos.size()), Kachel());
    m_wartend.clear();
    m_geladen = 0;
    m_aktuell = -1;
    endResetModel();
}

void TkelUebersichtModell::setKante(int kante)
{
    kante = std::clamp(kante, 16, TkelVorschauCache::kGross);
    if (kante == m_kante)
        return;
    m_kante = kante;
    // The placeholder still has the old size, so it is built again when first needed.
    m_platzhalter = QImage();
    // A reset with the same paths reloads every tile at the new edge.
    setFotos(QStringList(m_fotos));
}

void TkelUebersichtModell::setCache(std::shared_ptr<const TkelVorschauCache> cache)
{
    m_cache = std::move(cache);
}

void TkelUebersichtModell::setParallel(int anzahl)
{
    m_pool.setMaxThreadCount(std::max(1, anzahl));
}

void TkelUebersichtModell::setAktuell(int zeile)
{
    if (zeile < 0 || zeile >= m_fotos.size())
        zeile = -1;
    if (zeile == m_aktuell)
        return;
    const int alt = m_aktuell;
    m_aktuell = zeile;
    // The old row loses its light frame and the new one gains it; a row of -1 is skipped.
    for (int z : { alt, zeile })
        if (z >= 0)
            emit dataChanged(index(z), index(z), { AktuellRolle });
}

void TkelUebersichtModell::Erneuern(const QString &pfad)
{
    const int zeile = int(m_fotos.indexOf(pfad));
    if (zeile < 0)
        return;
    Kachel &k = m_kacheln[size_t(zeile)];
    // Keeps m_geladen equal to the number of loaded tiles, which begrenzen relies on.
    if (k.geladen)
        --m_geladen;
    // The fresh tile is no longer marked as asked for, so the repaint that dataChanged triggers
    // asks for it again.
    k = Kachel();
    emit dataChanged(index(zeile), index(zeile), { Qt::DecorationRole });
}

int TkelUebersichtModell::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fotos.size());
}

QVariant TkelUebersichtModell::data(const QModelIndex &index, int role) const
{
    const int zeile = index.row();
    if (!index.isValid() || zeile < 0 || zeile >= m_fotos.size())
        return QVariant();
    const Kachel &k = m_kacheln[size_t(zeile)];
    switch (role) {
    case Qt::DecorationRole:
        // Only rows that the view paints ask for DecorationRole, so this is what makes loading
        // lazy.
        if (!k.geladen) {
            Anfordern(zeile);
            return platzhalter();
        }
        return k.bild;
    case Qt::ToolTipRole:
        return QFileInfo(m_fotos.at(zeile)).fileName();
    case AktuellRolle:
        return zeile == m_aktuell;
    case PfadRolle:
        return m_fotos.at(zeile);
    default:
        return QVariant();
    }
}

bool TkelUebersichtModell::IstGeladen(int zeile) const
{
    return zeile >= 0 && size_t(zeile) < m_kacheln.size() && m_kacheln[size_t(zeile)].geladen;
}

TkelVorschauQuelle TkelUebersichtModell::Quelle(int zeile) const
{
    return IstGeladen(zeile) ? m_kacheln[size_t(zeile)].quelle : TkelVorschauQuelle::Fehler;
}

void TkelUebersichtModell::Anfordern(int zeile) const
{
    if (zeile < 0 || size_t(zeile) >= m_kacheln.size())
        return;
    Kachel &k = m_kacheln[size_t(zeile)];
    if (k.geladen)
        return;
    // A row already asked for is either still on the stack or running in a worker; only in the
    // first case is it moved to the top.
    if (k.angefordert) {
        // Asked again (scrolled back into view): to the top of the stack.
        const auto stelle = std::find(m_wartend.begin(), m_wartend.end(), zeile);
        if (stelle == m_wartend.end())
            return; // in work
        m_wartend.erase(stelle);
    }
    k.angefordert = true;
    m_wartend.push_back(zeile);
    starten();
}

void TkelUebersichtModell::starten() const
{
    // Only as many jobs as workers go to the pool, so that a tile asked for later still
    // overtakes the ones waiting.
    while (m_laufend < m_pool.maxThreadCount() && !m_wartend.empty()) {
        const int zeile = m_wartend.back();
        m_wartend.pop_back();
        ++m_laufend;
        // starten is const because data() reaches it; the worker needs a non-const pointer to call
        // angekommen.
        auto *modell = const_cast<TkelUebersichtModell *>(this);
        const QString pfad = m_fotos.at(zeile);
        // Copied now because the list, edge or cache may change before the job runs.
        const quint64 generation = m_generation;
        const int kante = m_kante;
        std::shared_ptr<const TkelVorschauCache> cache = m_cache;
        m_pool.start([modell, pfad, generation, zeile, kante, cache] {
            TkelVorschau v;
            try {
                // false: the worker gives the thumbnail to the cache itself afterwards, queued at
                // lower priority so tiles come first.
                v = VorschauLaden(pfad, kante, cache.get(), false);
            } catch (...) {
                // a tile that cannot be made shows grey with its name
            }
            // The model waits for the pool in its destructor, so it is still there.
            QMetaObject::invokeMethod(
                modell, [modell, generation, zeile, v] { modell->angekommen(generation, zeile, v); },
                Qt::QueuedConnection);
            // Giving the thumbnail to the shared cache waits behind every tile still to show.
            if (cache)
                modell->m_pool.start([pfad, v, cache] { VorschauZurueckgeben(pfad, v, *cache); }, -1);
        });
    }
}

void TkelUebersichtModell::angekommen(quint64 generation, int zeile, const TkelVorschau &vorschau)
{
    // Counted down for every result, including stale ones, because every started job ends here
    // exactly once.
    --m_laufend;
    if (generation == m_generation && size_t(zeile) < m_kacheln.size()) {
        Kachel &k = m_kacheln[size_t(zeile)];
        if (!k.geladen)
            ++m_geladen;
        // An empty result, from a failed decode or a missing file, becomes grey with the file
        // name.
        k.bild = vorschau.bild.isNull() ? fehlerbild(zeile) : vorschau.bild;
        k.quelle = vorschau.quelle;
        k.geladen = true;
        k.angefordert = false;
        begrenzen(zeile);
        emit dataChanged(index(zeile), index(zeile), { Qt::DecorationRole });
        emit KachelGeladen(zeile);
    }
    starten();
}

void TkelUebersichtModell::begrenzen(int behalten)
{
    // Runs only past 1500 loaded tiles. It then drops tiles until 1125 (three quarters) remain, so
    // it does not run again on the next arrivals.
    if (m_geladen <= kHoechstensKacheln)
        return;
    // The tiles farthest from the one just loaded go first; the view asks again for any it shows.
    std::vector<int> geladen;
    for (size_t z = 0; z < m_kacheln.size(); ++z)
        if (m_kacheln[z].geladen)
            geladen.push_back(int(z));
    // Sorted by distance from the tile just loaded, farthest first.
    std::sort(geladen.begin(), geladen.end(),
        [behalten](int a, int b) { return std::abs(a - behalten) > std::abs(b - behalten); });
    for (int z : geladen) {
        if (m_geladen <= kHoechstensKacheln * 3 / 4)
            break;
        // A dropped tile is no longer marked as asked for, so painting it again reloads it.
        m_kacheln[size_t(z)] = Kachel();
        --m_geladen;
    }
}

QImage TkelUebersichtModell::platzhalter() const
{
    if (m_platzhalter.isNull()) {
        // A 4:3 grey image, for example 128x96 for Kante 128, made once and shared by every tile
        // still waiting.
        m_platzhalter = QImage(m_kante, m_kante * 3 / 4, QImage::Format_RGB32);
        m_platzhalter.fill(kKachelGrau);
    }
    return m_platzhalter;
}

QImage TkelUebersichtModell::fehlerbild(int zeile) const
{
    // The text goes onto a separate copy, so the shared placeholder stays plain grey.
    QImage bild = platzhalter().copy();
    QPainter maler(&bild);
    maler.setPen(QColor(0xC0, 0xC0, 0xC0));
    QFont schrift = maler.font();
    // For example, 128 / 12 gives 10 pixels, never less than 9.
    schrift.setPixelSize(std::max(9, m_kante / 12));
    maler.setFont(schrift);
    maler.drawText(bild.rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWrapAnywhere,
        QFileInfo(m_fotos.at(zeile)).fileName());
    return bild;
}
