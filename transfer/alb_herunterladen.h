#pragma once

#include "archive/alb_tools.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>

class TkelFortschritt;
class TkelUiServices;

// The camera download without a window: every plain file of the camera folder goes into the
// day folder of its file time under the archive's base folder. No file is lost on the way:
//   - the base folder must exist (a disk or share that is not mounted is refused with the
//     message of missing write permission, and nothing is copied or deleted); the year and
//     day folders below it are made as needed;
//   - the files are copied in batches (stapelDateien files or stapelBytes bytes, whichever
//     comes first): each file through the atomic writer to a hidden temporary name in its day
//     folder, with the camera file's time; then the whole batch is flushed to disk (on a
//     worker thread, while the next batch is copied), and only then is each copy renamed to
//     its name (never over another file) and each day folder that got a name flushed once;
//     camera files are deleted on the calling thread after that; a temporary file left by a
//     killed run is removed by the next run that comes to that name;
//   - before the rename the flushed copy is read back and compared with what was read from the
//     camera (size and checksum); a copy that differs is removed again and the camera file
//     stays where it is ("nicht überprüft");
//   - a camera file is deleted only after its copy passed that check and its name is on disk;
//     a cancel or a failure first finishes the copies of the batch made before it;
//   - a name that is taken in the day folder by the same shot is skipped (not counted, not
//     deleted). The same shot: the same EXIF capture time (with sub-seconds) and camera
//     model, so a photo turned in the archive since is still the same; a file without EXIF
//     capture time is the same only with the same bytes. By a different photo (two cameras,
//     one IMG_0001.JPG) the file goes in under the next free name IMG_0001_2.JPG, _3, …, and
//     a copy already made under such a name counts as taken, so a second run copies nothing;
//   - a failure that leaves no sense in going on (a full disk, a folder that refuses writes, a
//     camera that vanished, a card pulled mid-run) ends the run with one message that tells what
//     arrived, which file failed and why (German); what was copied before is complete.

struct TkelHerunterladenAuftrag
{
    QString kamera; // the camera folder C, with trailing '/'
    QString ziel; // the archive's base folder Z, with trailing '/'
    Datumsform form = Datumsform::JJJJMMTT;
    bool loeschen = false; // delete each camera file once its copy is verified
    int korrekturTage = 0; // added to every file's date before its day folder is chosen
    // A batch of copies is flushed, checked and named together once it holds this many files
    // or bytes (or the list, a cancel or a failure ends it).
    int stapelDateien = 64;
    qint64 stapelBytes = qint64(256) << 20;

    // Seams for tests: the write of each chunk of a copy (default ::write), the read of each
    // chunk of a camera file (default ::read), and a call before each file is copied, with the
    // camera file's name.
    std::function<ssize_t(int fd, const char *daten, size_t laenge)> schreiben;
    std::function<ssize_t(int fd, char *daten, size_t laenge)> lesen;
    std::function<void(const QString &name)> vorDerKopie;
};

struct TkelHerunterladenErgebnis
{
    int anzahl = 0; // files copied into the archive
    int fotos = 0; // of them JPEG photos (the copy starts with FF D8 FF; a text named .jpg is none)
    QStringList kopiert; // their paths in the archive, in list order
    QStringList nichtUeberprueft; // camera paths whose copy failed the check; they stay
    bool abgebrochen = false; // the user cancelled in the progress window
    bool ohneSchreibrechte = false; // a day folder could not be created; the run ended there
    bool fehlgeschlagen = false; // another failure ended the run; its message was shown

    // "Es wurden N Dateien heruntergeladen.", followed by one line per file whose copy failed
    // the check.
    QString Meldungstext() const;
    // The message of a run that failed: "Fehler beim Herunterladen der Bilder.", how many photos
    // (and other files) were copied and checked, the failure (file and German reason), the
    // files left unchecked, and what the camera still holds. `loeschen` as in the order.
    QString FehlerMeldungstext(const QString &grund, bool loeschen) const;
};

// The names of the plain files of the camera folder ("*.*": every kind of file; hidden files and
// sub-folders are not listed), sorted by name ignoring letter case.
QStringList KameraDateien(const QString &kamera);

// The date-check question about the first and last file time of the list (the zero date
// 30.12.1899 when the list is empty).
QString DatumFrage(const QString &kamera, const QStringList &dateien);

// The day folder (with trailing '/') that a file of that time goes into.
QString TagesOrdner(const QString &ziel, const QDateTime &zeit, Datumsform form, int korrekturTage);

// Runs the download. `gezeigt` is called with each camera file's name once its copy is written
// (the window shows that photo as it arrives; it counts once its batch is checked and named).
// Messages through `ui`: "Sie haben keine Schreibrechte für \r" + the base folder when it does
// not exist, or + the day folder that cannot be made or written (the run ends,
// ohneSchreibrechte), "Die Datei \r…\r konnte nicht gelöscht werden." per camera file that
// cannot be deleted (the run goes on). Any other failure (the card pulled, a full disk) stops
// the run with the one message of FehlerMeldungstext() and returns with fehlgeschlagen set; the
// caller shows nothing more. The meter is started with the number of files and a cancel button
// and always ended without closing message.
TkelHerunterladenErgebnis Herunterladen(TkelUiServices &ui, TkelFortschritt &meter,
    const TkelHerunterladenAuftrag &auftrag, const std::function<void(const QString &name)> &gezeigt = {});

// Two files hold the same bytes (false when either cannot be read).
bool GleicherInhalt(const QString &a, const QString &b);

// The camera folders that removable media offer: for each mount point under /media/<user>/,
// /run/media/<user>/ and each gvfs mount under /run/user/<uid>/gvfs/, its DCIM folder (any
// letter case) when that holds files itself, and each of its sub-folders that holds files.
// Each with trailing '/', sorted in the program's text order.
QStringList KameraVorschlaege();
// The same for given mount points (tests pass their own).
QStringList KameraVorschlaege(const QStringList &wurzeln);
// The mount points of removable media as described above.
QStringList KameraWurzeln();
