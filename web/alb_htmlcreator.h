#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;
class TkelFortschritt;
class TkelUiServices;

// Mirrors the archive into a web folder: a start page with one tile per year, a page per
// year with one row per day, and a page per day built from the three snippet files, with
// every photo as a picture of at most 1280 x 1280 and a thumbnail of at most 80 x 80 pixels.
// Pages and tiles are written on every run; pictures only when they were not made from the
// photo now at their place in its current state.
//
// Which photo each picture of a day was made from (path, size, modification time to the
// nanosecond) is recorded in the hidden file ".kelalbum_bilder" in the day's web folder. The
// up-to-date test asks that record instead of comparing file times, so a photo inserted,
// deleted or renamed within a day, or one with odd seconds, gives the right pictures; and a
// picture is remade after a run that was cancelled or killed while making it, because the
// record forgets a number before its picture is replaced.
//
// Each photo is decoded once for both sizes, by a pool of worker threads, while this thread
// writes the pages and steps the meter.
class Tdm_HTMLCreator
{
public:
    Tdm_HTMLCreator(TkelUiServices &ui, TkelFortschritt &fortschritt);
    ~Tdm_HTMLCreator();

    // Publishes the year `jahr` (or every year when blank) of the title store `verzeichnisDat`
    // (the base folder's Verzeichnis.dat) from the base folder `grundpfad` into `webOrdner`.
    // A missing title store is reported and nothing is written. Write errors of pages and
    // a missing snippet file throw TkelFehler after the meter has been ended.
    void Veroeffentlichen(const QString &verzeichnisDat, const QString &projekt, const QString &webOrdner,
        const QString &grundpfad, const QString &jahr);

    // Receives the text of each photo that could not be scaled; nothing is shown.
    std::function<void(const QString &)> Bericht;

    // The snippet files; by default in the shipped folder "malihu".
    QString obenDatei, bildDatei, untenDatei;
    // The name in the pages' footer: the program file's name without folder and extension.
    QString programmName;
    // Worker threads making pictures; 0 makes them on this thread, one after the other.
    void setThreads(int anzahl);

    // Photos decoded since construction.
    int Dekodiert() const { return m_dekodiert.load(); }

    // The snippets and the files copied into the web folder, with their shipped names.
    static QStringList Kopierdateien();

private:
    struct Lauf;
    void startseiteSchreiben(Lauf &lauf);
    void jahresseiteSchreiben(Lauf &lauf, const QString &jahr);
    void tagesseiteSchreiben(Lauf &lauf, const QString &jahr, const QString &tag, const QString &te);

    TkelUiServices &m_ui;
    TkelFortschritt &m_fortschritt;
    std::unique_ptr<QThreadPool> m_pool;
    std::atomic<int> m_dekodiert { 0 };
    int m_threads = 1;
};
