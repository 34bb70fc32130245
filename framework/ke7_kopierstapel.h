#pragma once

#include "framework/ke7_atomar.h"
#include "framework/ke7_error.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Durable copies made many at a time (copy export, the search window's copies).
//
// A durable copy flushed on its own costs one journal commit. Here every copy goes to its
// hidden temporary file as DateiKopieren writes it (same checks, mode bits, owner, file time
// and German errors) and the file is kept open. A full batch (by bytes or by files) goes on
// its way to the disk on a thread of its own while the next one is written: write-back of all
// its files is started at once, each is flushed (the first flush waits for the data and its
// journal commit takes the others along), then each is renamed to its target. The next full
// batch waits for the one before, so at most two batches are held dirty. The last batch is
// flushed on the caller's thread at Abschliessen(), and each folder touched is flushed once
// there: the renames of a batch mostly ride along with the next batch's commit.
//
// A name still appears only for a complete, flushed copy. The copies are put in place in the
// order they were added: when one fails (while it is written, flushed or renamed), every copy
// added before it gets its name, it and every copy added after it are dropped without a
// temporary file left, and its error (TkelFehler) is thrown, from the call that adds a copy or
// from Abschliessen(). So a run that stops at its first error leaves exactly the copies before
// that error, as copying one at a time did.
//
// The object is used by one thread at a time; only Eingesetzt() may be asked from another.
class TkelKopierStapel
{
public:
    // Fewer, larger batches mean fewer forced commits; these bound the memory held dirty and the
    // time to the first finished copy (well under a second on a disk of a few 100 MB/s).
    static constexpr qint64 kStapelBytes = qint64(512) << 20;
    static constexpr int kStapelDateien = 64;

    explicit TkelKopierStapel(qint64 stapelBytes = kStapelBytes, int stapelDateien = kStapelDateien);
    // Drops every copy not handed on yet; the batch on its way gets its names, and the folders
    // of renamed copies are flushed.
    ~TkelKopierStapel();
    TkelKopierStapel(const TkelKopierStapel &) = delete;
    TkelKopierStapel &operator=(const TkelKopierStapel &) = delete;

    // As DateiKopieren (durable), but the copy gets its name with its batch. False, adding
    // nothing, where DateiKopieren returns false.
    bool Kopieren(const QString &quelle, const QString &ziel);
    // As the free functions of the same names; a target still waiting in the batch counts
    // as written (the batch is finished before the target is looked at).
    bool KopierenWennFehlt(const QString &quelle, const QString &ziel, bool ueberschreiben);
    bool KopierenWennNeuer(const QString &quelle, const QString &ziel);

    // Every copy added gets its name, and the names are on the disk; throws the first failure.
    void Abschliessen();
    // Drops every copy not handed on yet; the batch on its way (complete copies) gets its names.
    void Verwerfen();

    // Copies added so far, and those of them that have their names: always the first ones added.
    int Hinzugefuegt() const { return m_hinzugefuegt; }
    int Eingesetzt() const { return m_eingesetzt.load(); }

private:
    struct Kopie
    {
        std::unique_ptr<TkelAtomarDatei> datei;
        QString ziel; // as the caller named it, for the messages
    };

    // A full batch on its way to the disk while the next one is written.
    struct Flug
    {
        std::vector<Kopie> stapel;
        QSet<QString> ziele;
        QSet<QString> ordner; // folders of its renamed copies
        std::exception_ptr fehler;
        std::thread faden;
    };

    void zielFrei(const QString &ziel);
    // Hands the open copies on as the batch on its way, after waiting for the one before; on
    // its own thread, or at once on this one.
    void sichernUndEinsetzen(bool imHintergrund);
    void abwarten();
    void ordnerSichern();
    static void fliegen(Flug &flug, std::atomic<int> &eingesetzt);

    const qint64 m_stapelBytes;
    const int m_stapelDateien;
    std::vector<Kopie> m_offen; // written, without their names yet
    qint64 m_offenBytes = 0;
    QSet<QString> m_ausstehend; // their targets
    QSet<QString> m_ordner; // folders of renamed copies, not flushed yet
    std::unique_ptr<Flug> m_flug;
    int m_hinzugefuegt = 0;
    std::atomic<int> m_eingesetzt { 0 };
};

// One copy written to its hidden temporary file beside `ziel` with the source's file time
// (two-second resolution), after the checks DateiKopieren makes: nullptr where DateiKopieren
// returns false (same file, source no regular file); TkelFehler with DateiKopieren's texts
// when the source cannot be read or the target cannot be made or written. For a durable copy
// the write-back of the data is started while it is written.
std::unique_ptr<TkelAtomarDatei> KopieSchreiben(
    const QString &quelle, const QString &ziel, TkelAtomarDatei::Sicherung sicherung);
// The error of a copy that was written but could not be flushed or put in place.
TkelFehler KopieNichtGeschrieben(const QString &ziel, const QString &grund);
