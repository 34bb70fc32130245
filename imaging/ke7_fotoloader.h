#pragma once

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

// Loading photos for the photo view: the fit rule, the decode at display size, and a small
// cache with read-ahead on a worker thread. Headless; the view (TkelFoto) only draws.

// Rectangle (in client coordinates) of a picture of size bild fitted into a client area of
// size flaeche with margin rand on every side: the aspect ratio is kept, the limiting side
// touches the margin, the other side is centred. Computed in double precision, every pixel
// value truncated toward zero. An empty picture gives a null QRect (the picture stays where it
// is); a client area smaller than the margins gives a zero-sized rectangle.
QRect BildEinpassen(QSize bild, QSize flaeche, int rand = 5);

// Whether the view scales the picture: always with stretch (for a non-empty picture), with
// grossanpassen only when the picture is wider or higher than the full client area.
bool FotoEinpassen(QSize bild, QSize flaeche, bool stretch, bool grossanpassen);

// What a view asks for: its client size and its two fit modes.
struct TkelFotoZiel
{
    QSize flaeche;
    bool stretch = false;
    bool grossanpassen = false;

    bool operator==(const TkelFotoZiel &o) const
    {
        return flaeche == o.flaeche && stretch == o.stretch && grossanpassen == o.grossanpassen;
    }
    bool operator!=(const TkelFotoZiel &o) const { return !(*this == o); }
};

// Where the whole picture lies in the client area: the fitted rectangle when the view fits
// it, otherwise the natural size centred (reaching beyond the client area when larger).
QRect FotoRechteck(QSize bild, const TkelFotoZiel &ziel);

// Identity of a file's content as far as the file system tells it: size, modification and
// status-change time in nanoseconds, device and inode. A rewrite, a rename over the file or a
// reset modification time all change it (the status-change time cannot be set back).
struct TkelDateiStand
{
    bool datei = false; // a regular file exists (a folder does not count)
    qint64 groesse = 0;
    qint64 geaendert = 0;
    qint64 statusGeaendert = 0;
    quint64 geraet = 0;
    quint64 knoten = 0;

    static TkelDateiStand lesen(const QString &pfad);
    bool operator==(const TkelDateiStand &o) const;
    bool operator!=(const TkelDateiStand &o) const { return !(*this == o); }
};

// One photo laid out for one target. Drawing it: the part anzeigeTeil of anzeige goes to
// anzeigeOrt in client coordinates, unscaled.
struct TkelFotoBild
{
    QString pfad;
    TkelDateiStand stand; // the file as it was when it was read
    TkelFotoZiel ziel;
    QSize original; // size as shown: upright by the EXIF orientation
    int orientierung = 1; // EXIF orientation of the stored pixels (1..8)
    bool eingepasst = false;
    QRect rechteck; // FotoRechteck(original, ziel)
    QImage anzeige; // RGB32 (ARGB32 premultiplied for pictures with transparency)
    QRect anzeigeTeil;
    QPoint anzeigeOrt;
    QImage quelle; // decoded pixels kept for a layout for another size, as stored (not turned)
    QRect quellRechteck; // the part of the picture, in stored pixels, that quelle shows
    QString fehler; // why the file cannot be shown; empty when it can
    bool abgebrochen = false;
    bool beschaedigt = false; // damaged data: what the file holds is shown, the rest grey

    bool ok() const { return fehler.isEmpty() && !original.isEmpty(); }
    qint64 bytes() const
    {
        return anzeige.sizeInBytes() + (quelle.cacheKey() == anzeige.cacheKey() ? 0 : quelle.sizeInBytes());
    }
};

// The size a photo is shown at (upright by its EXIF orientation), from the file's header only;
// an invalid size when it cannot be read.
QSize FotoGroesse(const QString &pfad);

// Loads photos for one view and keeps the last few in memory. GUI thread only, except the
// static functions. A picture in memory counts as a fresh read as long as the file's
// TkelDateiStand is unchanged; any change of the file makes the next holen() decode it again.
class TkelFotoLader : public QObject
{
    Q_OBJECT
public:
    explicit TkelFotoLader(QObject *parent = nullptr);
    // Stops a running preparation and waits for the worker.
    ~TkelFotoLader() override;

    // The picture of pfad laid out for ziel. Served from memory when the file is unchanged and
    // the decoded pixels cover the target; waits for a preparation of this very photo and
    // target that is running; otherwise decodes on the calling thread. Never throws: a file
    // that cannot be read or decoded gives a picture with fehler set.
    TkelFotoBild holen(const QString &pfad, const TkelFotoZiel &ziel);

    // Prepares pfad for ziel on the worker thread, so that a later holen() finds it ready.
    // A preparation that is still running for anything else is abandoned; one for the same
    // photo and target is kept, and a picture already in memory is not decoded again.
    // vorlaeufig: ziel is the largest the view may get (it has no size yet); its reduction
    // waits a little for the real one from vorbereitungUebernehmen().
    void vorbereiten(const QString &pfad, const TkelFotoZiel &ziel, bool vorlaeufig = false);

    // True when holen(pfad, ziel) would need no decode (prepared or in memory, file unchanged).
    bool istVorbereitet(const QString &pfad, const TkelFotoZiel &ziel) const;

    // When a preparation of pfad is under way for a target at least as large as ziel in the
    // same modes (the first photo of a window is prepared for the whole screen before the
    // view has its size), it lays its picture out for ziel as well, and true is returned:
    // vorbereitet(pfad) follows, and holen(pfad, ziel) after it mostly needs no decode.
    bool vorbereitungUebernehmen(const QString &pfad, const TkelFotoZiel &ziel);

    // Asked now and then by a decode for the target its picture is finally laid out for;
    // true, with the target filled in, once there is one.
    using SpaeteresZiel = std::function<bool(TkelFotoZiel &)>;

    // Drops every picture held in memory (a running preparation goes on).
    void vergessen();

    // Counters for tests and the benchmark: decodes that read a file (on any thread), and
    // preparations abandoned because a newer one superseded them.
    int dekodierungen() const { return m_dekodierungen->load(); }
    int verworfen() const { return m_verworfen; }
    // For tests: the photo a preparation was started for and not yet taken into memory (empty
    // when none is under way).
    QString inVorbereitung() const { return m_auftrag ? m_auftrag->pfad : QString(); }

    // For tests: runs on the worker thread at the start of every preparation, before the file
    // is looked at.
    void setArbeitsHaken(std::function<void(const QString &)> haken);

    // Reads pfad and lays it out for ziel, standing upright by its EXIF orientation: JPEG files
    // (".jpg", ".jpeg", any case) through libjpeg at the smallest DCT scale that still covers
    // the fitted size, or only the stored rows and columns under the visible part when the
    // picture is shown at natural size; other files through Qt's reader for their extension. A JPEG with damaged or
    // missing data shows what it holds (beschaedigt set, the rest grey); only a file without a readable header, or one
    // too large to decode within bounded memory, gives fehler. Polls abbruch between rows and returns a picture with
    // abgebrochen set when it was raised. Never throws.
    // With spaeter, a large picture's reduction waits through the first half of the rows for
    // a later target that the decode covers, and lays the picture out for it instead.
    static TkelFotoBild laden(const QString &pfad, const TkelFotoZiel &ziel, const std::atomic<bool> *abbruch = nullptr,
        const SpaeteresZiel &spaeter = {});

    // Lays an already decoded picture out for another target without reading the file.
    // Returns false (and leaves bild alone) when its decoded pixels do not cover the target.
    static bool umlegen(TkelFotoBild &bild, const TkelFotoZiel &ziel);
    // Whether umlegen(bild, ziel) would succeed.
    static bool deckt(const TkelFotoBild &bild, const TkelFotoZiel &ziel);

signals:
    // A preparation finished and its picture is in memory.
    void vorbereitet(const QString &pfad);

private:
    // The target a running preparation lays its picture out for once it is decoded.
    struct Endziel
    {
        std::mutex mutex;
        TkelFotoZiel ziel;
        bool bekannt = false; // set by vorbereitungUebernehmen()
    };

    struct Auftrag
    {
        quint64 nummer = 0;
        QString pfad;
        TkelFotoZiel ziel;
        std::shared_ptr<std::atomic<bool>> abbruch;
        std::shared_ptr<Endziel> endziel;
        QFuture<TkelFotoBild> ergebnis;
    };

    void uebernehmen(const TkelFotoBild &bild);
    // Takes a finished preparation into memory. zeigen: it is about to be shown, or another
    // preparation is about to start.
    void auftragFertig(quint64 nummer, bool zeigen);
    const TkelFotoBild *gespeichert(const QString &pfad) const;
    void abbrechen();
    void platzMachen();

    QThreadPool m_arbeiter;
    std::unique_ptr<Auftrag> m_auftrag;
    quint64 m_naechsteNummer = 1;
    std::list<TkelFotoBild> m_speicher; // newest first, one entry per path
    std::shared_ptr<std::atomic<int>> m_dekodierungen = std::make_shared<std::atomic<int>>(0);
    int m_verworfen = 0;
    quint64 m_geholt = 0; // calls of holen()
    std::function<void(const QString &)> m_haken;
};
