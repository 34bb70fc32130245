#pragma once

#include "imaging/ke7_vorschau.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <vector>

// The photos of one day as tiles for the overview grid. A tile's thumbnail is loaded on a
// worker the first time the view asks for it, the last asked first, so the tiles on screen
// fill in before those the view asked for earlier; until then the tile is an empty grey.
// Headless: the view only draws what this gives.
class TkelUebersichtModell : public QAbstractListModel
{
    Q_OBJECT
public:
    // Whether the row is the photo the main window shows (bool).
    static constexpr int AktuellRolle = Qt::UserRole + 1;
    // The photo's full path (QString).
    static constexpr int PfadRolle = Qt::UserRole + 2;

    explicit TkelUebersichtModell(QObject *parent = nullptr);
    // Drops what is waiting and waits for the thumbnails in work.
    ~TkelUebersichtModell() override;

    // The day's photos. A new list drops every tile of the list before.
    void setFotos(const QStringList &fotos);
    const QStringList &Fotos() const { return m_fotos; }
    // The longest side of a tile (default: the cache's normal size).
    int Kante() const { return m_kante; }
    void setKante(int kante);
    // The shared cache; null works without one.
    void setCache(std::shared_ptr<const TkelVorschauCache> cache);
    // How many thumbnails are made at once (default: one per core).
    void setParallel(int anzahl);

    // The row of the photo the main window shows (-1: none).
    int Aktuell() const { return m_aktuell; }
    void setAktuell(int zeile);
    // The photo changed on disk (turned, replaced): its tile is loaded again.
    void Erneuern(const QString &pfad);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // For tests and the benchmark.
    bool IstGeladen(int zeile) const;
    TkelVorschauQuelle Quelle(int zeile) const;
    int Wartend() const { return int(m_wartend.size()) + m_laufend; }
    // Loads the tile now, as if the view had asked for it.
    void Anfordern(int zeile) const;
    // Waits until the workers are idle (the thumbnails given to the cache are written).
    void Abwarten() { m_pool.waitForDone(); }

signals:
    // A tile's thumbnail arrived (after dataChanged).
    void KachelGeladen(int zeile);

private:
    struct Kachel
    {
        QImage bild;
        TkelVorschauQuelle quelle = TkelVorschauQuelle::Fehler;
        bool geladen = false;
        bool angefordert = false;
    };

    void starten() const;
    void angekommen(quint64 generation, int zeile, const TkelVorschau &vorschau);
    void begrenzen(int behalten);
    QImage platzhalter() const;
    QImage fehlerbild(int zeile) const;

    QStringList m_fotos;
    mutable std::vector<Kachel> m_kacheln;
    mutable std::vector<int> m_wartend; // a stack: the last asked is loaded first
    mutable int m_laufend = 0;
    mutable QThreadPool m_pool;
    mutable QImage m_platzhalter;
    std::shared_ptr<const TkelVorschauCache> m_cache;
    quint64 m_generation = 0;
    int m_kante = TkelVorschauCache::kNormal;
    int m_aktuell = -1;
    int m_geladen = 0;
};
