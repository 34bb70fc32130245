#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Replacing a file atomically: the one way every writer of the program puts a file on disk
// (ini files and title stores, text and album files, copies, JPEG output).
//
// The new content goes to a hidden temporary file beside the target, ".~" + name + "." + six
// hex digits, which takes over the target's exact mode bits and, where the process may set
// them, its owner and group, and is then renamed over the target in one step. Killed at any
// moment, the target holds the old or the new content, never a mix, and the old content is
// never lost to a full disk. A temporary file left by a killed writer is removed by the next
// write of the same target: while a writer lives it holds a lock on its temporary file, so a
// file of that pattern without a lock is a leftover, whatever its age.
//
// A target without any write bit is refused, and so is a folder without any write bit: the
// program judges "read-only" by the mode bits, so even root, who may rename over anything,
// never replaces such a file. A symbolic link to a file is followed; the file it names is
// replaced and the link stays.
class TkelAtomarDatei
{
public:
    // Dauerhaft: the data and the rename are on the disk (fsync of the file and of its
    // folder) before einsetzen() returns — title stores, albums, settings, imported photos.
    // NurAtomar: for files made again from others (scaled copies, cards) the rename alone.
    // VomAufrufer: durable, but the writer flushes: sichern() before einsetzen() and
    // OrdnerSichern() after it, so that many files share one journal commit
    // (TkelKopierStapel); einsetzen() itself only renames.
    enum class Sicherung { Dauerhaft, NurAtomar, VomAufrufer };

    enum class Fehlerart {
        Keiner,
        OrdnerFehlt, // the target's folder does not exist (or is no folder)
        IstOrdner, // a folder has the target's name
        Schreibgeschuetzt, // the target has no write bit, or the user may not write it
        OrdnerSchreibgeschuetzt, // the folder has no write bit, or the user may not write in it
        System, // the system refused (disk full, I/O error, ...): see fehler()
        ZielVorhanden, // einsetzen(…, Ersetzen::Nein) found the name taken; the new file is dropped
    };

    // Whether einsetzen() may replace a file of the target's name.
    enum class Ersetzen { Ja, Nein };

    explicit TkelAtomarDatei(const QString &ziel, Sicherung sicherung = Sicherung::Dauerhaft);
    // Removes the temporary file unless einsetzen() succeeded; the target stays as it was.
    ~TkelAtomarDatei();
    TkelAtomarDatei(const TkelAtomarDatei &) = delete;
    TkelAtomarDatei &operator=(const TkelAtomarDatei &) = delete;

    // The mode bits of a target that does not exist yet (before oeffnen()); by default those
    // the umask leaves. A file that exists keeps its own.
    void setNeuModus(int modus) { m_neuModus = modus; }

    // Checks the target without touching anything (folder, folder or file read-only).
    bool pruefen();
    // pruefen(), removes leftovers of earlier writers of this target and creates the
    // temporary file with the target's mode and owner.
    bool oeffnen();
    // Appends to the temporary file (after oeffnen()); a short write is an error.
    bool schreiben(const char *daten, qint64 laenge);
    bool schreiben(const QByteArray &daten) { return schreiben(daten.constData(), daten.size()); }
    // Gives the new file the modification time `zeit` when it is valid, makes it durable
    // (Dauerhaft) and renames it over the target. False leaves the old target as it was.
    // With Ersetzen::Nein a target that exists by then is never replaced (ZielVorhanden).
    bool einsetzen(const QDateTime &zeit = QDateTime(), Ersetzen ersetzen = Ersetzen::Ja);
    // The modification time of the new file now (before sichern(), so the flush takes it along).
    void zeitSetzen(const QDateTime &zeit);
    // Puts the temporary file's data and time on the disk (fsync); false with fehler() when
    // the system refuses.
    bool sichern();
    // Drops what was written; the target stays as it was.
    void verwerfen();

    // Why the last step failed: a German sentence ("Auf dem Datenträger ist nicht genügend
    // Speicherplatz."), empty while nothing failed.
    QString fehler() const { return m_fehler; }
    Fehlerart fehlerart() const { return m_fehlerart; }
    // The file really replaced (the link's target for a link).
    QString ziel() const { return m_ziel; }
    // For a writer that writes and syncs the open temporary file itself, or reads it back
    // before einsetzen(): its descriptor (-1 when none is open) and its path.
    int deskriptor() const { return m_fd; }
    QString temporaer() const { return m_temp; }

private:
    friend void SchreibresteEntfernen(const QString &ziel);
    bool fehlschlag(Fehlerart art, int fehlerNummer);
    void temporaereAufraeumen();

    QString m_ziel;
    Sicherung m_sicherung;
    QString m_temp;
    int m_fd = -1;
    QString m_fehler;
    Fehlerart m_fehlerart = Fehlerart::Keiner;
    int m_neuModus = -1;
};

// The whole file in one call: true when `ziel` now holds `bytes`; else `grund` (when given)
// receives TkelAtomarDatei::fehler() and the old file is unchanged.
bool DateiAtomarErsetzen(const QString &ziel, const QByteArray &bytes, QString *grund = nullptr,
    TkelAtomarDatei::Sicherung sicherung = TkelAtomarDatei::Sicherung::Dauerhaft);

// Removes what killed writers of `ziel` left behind, as oeffnen() does; for a write that finds
// the file holding its content already and so replaces nothing.
void SchreibresteEntfernen(const QString &ziel);

// Flushes a folder, so that renames in it survive a crash; some file systems cannot, and the
// renames are then as durable as they allow (a warning in the log, no error).
void OrdnerSichern(const QString &ordner);

// The German text for a system error number; the system's own text for the rarer ones.
QString SystemFehlertext(int fehlerNummer);

// True for the name of a writer's temporary file: ours (".~name.1a2b3c") and the form other
// atomic writers use ("name.ext.AbC12x": a name with an extension, a dot and six letters or
// digits). Folder listings never show such files.
bool IstSchreibtemporaer(const QString &dateiname);
