#include "transfer/alb_tageskopie.h"

#include "framework/ke7_atomar.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_uiservices.h"
#include "imaging/ke7_grafik.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

namespace {

QString ordnerMitStrich(const QString &ordner)
{
    return ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
}

struct Auftrag
{
    QString foto;
    QString ziel;
    // The scaled copy, complete in the atomic helper's own temporary beside the target (a
    // name unique to this job and locked while it lives); placed by einsetzen() in turn.
    std::future<std::unique_ptr<TkelAtomarDatei>> fertig;
};

// Scales foto through a private work file (so the scaling stays the one JpegVerkleinern
// makes) and writes the result into an unfinished atomic replacement of ziel.
std::unique_ptr<TkelAtomarDatei> verkleinertBereitstellen(
    const QString &foto, const QString &ziel, const QString &arbeitsdatei, std::mutex &oeffnen)
{
    struct Weg
    {
        QString pfad;
        ~Weg() { QFile::remove(pfad); }
    } weg { arbeitsdatei };
    JpegVerkleinern(foto, arbeitsdatei, 1920, 1280);
    QFile f(arbeitsdatei);
    if (!f.open(QIODevice::ReadOnly))
        throw TkelFehler(f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw TkelFehler(f.errorString());
    f.close();
    auto datei = std::make_unique<TkelAtomarDatei>(ziel, TkelAtomarDatei::Sicherung::NurAtomar);
    {
        // Opening clears unlocked leftovers of names with the same beginning; a temporary of
        // another job is locked only once its own opening is done.
        const std::lock_guard<std::mutex> sperre(oeffnen);
        if (!datei->oeffnen())
            throw TkelFehler(datei->fehler());
    }
    if (!datei->schreiben(bytes))
        throw TkelFehler(datei->fehler());
    return datei;
}

QString kopierFehler(const QString &foto, const QString &ziel, const QString &grund)
{
    return QLatin1String("Das Bild\r") + foto + QStringLiteral("\rkonnte nicht verkleinert nach\r") + ziel
        + QStringLiteral("\rkopiert werden.\r") + grund;
}

} // namespace

int TagKopieren(
    TkelUiServices &ui, TkelFortschritt &meter, const QStringList &fotos, const QString &zielOrdner, int parallel)
{
    const QString ordner = ordnerMitStrich(zielOrdner);
    parallel = qMax(1, parallel);
    std::deque<Auftrag> laufend;
    int naechstes = 0;
    int fertig = 0;
    // Work files are numbered per job in a folder of this run only, so photos whose names
    // agree in any length never share one.
    std::unique_ptr<QTemporaryDir> arbeit;
    const auto oeffnen = std::make_shared<std::mutex>();

    const auto starten = [&] {
        const int nummer = naechstes;
        const QString foto = fotos.at(naechstes++);
        Auftrag a;
        a.foto = foto;
        a.ziel = ordner + QFileInfo(foto).fileName();
        const QString arbeitsdatei = arbeit->filePath(QString::number(nummer) + QLatin1String(".jpg"));
        a.fertig = std::async(std::launch::async, [foto, ziel = a.ziel, arbeitsdatei, oeffnen] {
            return verkleinertBereitstellen(foto, ziel, arbeitsdatei, *oeffnen);
        });
        laufend.push_back(std::move(a));
    };
    const auto aufraeumen = [&] {
        for (Auftrag &a : laufend) {
            try {
                // The unfinished replacement removes its temporary when it goes.
                a.fertig.get();
            } catch (...) {
                // the run ends anyway; the copy in work is dropped
            }
        }
        laufend.clear();
    };

    meter.StartWarten(int(fotos.size()), true);
    try {
        if (!fotos.isEmpty()) {
            arbeit = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1String("/kelalbum-tageskopie-XXXXXX"));
            if (!arbeit->isValid())
                throw TkelFehler(
                    kopierFehler(fotos.first(), ordner + QFileInfo(fotos.first()).fileName(), arbeit->errorString()));
        }
        while (!meter.Abgebrochen() && (naechstes < fotos.size() || !laufend.empty())) {
            while (int(laufend.size()) < parallel && naechstes < fotos.size())
                starten();
            Auftrag &a = laufend.front();
            while (a.fertig.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
                ui.ereignisseVerarbeiten();
            std::unique_ptr<TkelAtomarDatei> datei;
            try {
                datei = a.fertig.get();
            } catch (const TkelFehler &f) {
                throw TkelFehler(kopierFehler(a.foto, a.ziel, f.text()));
            }
            // The file time JpegVerkleinern gives its copies: the source's, at two seconds.
            if (!datei->einsetzen(ZweiSekundenZeit(QFileInfo(a.foto).lastModified())))
                throw TkelFehler(kopierFehler(a.foto, a.ziel, datei->fehler()));
            laufend.pop_front();
            ++fertig;
            meter.Schritt();
        }
    } catch (...) {
        aufraeumen();
        meter.Beenden(false);
        throw;
    }
    aufraeumen();
    meter.Beenden(false);
    return fertig;
}

bool AlleBilderInDropbox(
    TkelUiServices &ui, TkelFortschritt &meter, const QString &bild, const QStringList &fotos, QString &dropboxOrdner)
{
    if (bild.isEmpty())
        return false;
    QString ordner = dropboxOrdner;
    if (!VerzeichnisWaehlen(ui, ordner))
        return false;
    dropboxOrdner = ordnerMitStrich(ordner);
    const QString tag = dropboxOrdner + QFileInfo(bild).absoluteDir().dirName() + QLatin1Char('/');
    // Without the folder no copy can be made; say so once instead of failing on the first photo.
    if (!VerzeichnisErstellen(tag, &ui))
        return false;
    TagKopieren(ui, meter, fotos, tag);
    return true;
}

