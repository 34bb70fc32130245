#include "transfer/alb_tageskopie.h"

#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_uiservices.h"
#include "imaging/ke7_grafik.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>

namespace {

QString ordnerMitStrich(const QString &ordner)
{
    return ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
}

// The same judgement as the framework's: no write bit for anyone means read-only, also for root.
bool schreibgeschuetzt(const QFileInfo &fi)
{
    return !(fi.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

QString systemGrund()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

struct Auftrag
{
    QString foto;
    QString ziel;
    QString temp;
    std::future<void> fertig;
};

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

    const auto starten = [&] {
        const QString foto = fotos.at(naechstes++);
        const QString name = QFileInfo(foto).fileName();
        Auftrag a;
        a.foto = foto;
        a.ziel = ordner + name;
        // A copy is written under a hidden name and takes its own name only once it is its
        // turn, so a cancel never leaves the copy that was still in work.
        a.temp = ordner + QLatin1String(".~") + name.left(100) + QLatin1String(".kelneu");
        a.fertig = std::async(
            std::launch::async, [quelle = a.foto, temp = a.temp] { JpegVerkleinern(quelle, temp, 1920, 1280); });
        laufend.push_back(std::move(a));
    };
    const auto aufraeumen = [&] {
        for (Auftrag &a : laufend) {
            try {
                a.fertig.get();
            } catch (...) {
                // the run ends anyway; the copy in work is dropped
            }
            QFile::remove(a.temp);
        }
        laufend.clear();
    };

    meter.StartWarten(int(fotos.size()), true);
    try {
        while (!meter.Abgebrochen() && (naechstes < fotos.size() || !laufend.empty())) {
            while (int(laufend.size()) < parallel && naechstes < fotos.size())
                starten();
            Auftrag &a = laufend.front();
            while (a.fertig.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
                ui.ereignisseVerarbeiten();
            try {
                a.fertig.get();
            } catch (const TkelFehler &f) {
                QFile::remove(a.temp);
                throw TkelFehler(kopierFehler(a.foto, a.ziel, f.text()));
            }
            const QFileInfo zi(a.ziel);
            if (zi.exists() && (zi.isDir() || schreibgeschuetzt(zi))) {
                QFile::remove(a.temp);
                throw TkelFehler(kopierFehler(a.foto, a.ziel,
                    zi.isDir() ? QStringLiteral("Unter diesem Namen besteht ein Verzeichnis.")
                               : QStringLiteral("Die Datei ist schreibgeschützt.")));
            }
            if (std::rename(QFile::encodeName(a.temp).constData(), QFile::encodeName(a.ziel).constData()) != 0) {
                const QString grund = systemGrund();
                QFile::remove(a.temp);
                throw TkelFehler(kopierFehler(a.foto, a.ziel, grund));
            }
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

