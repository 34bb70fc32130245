// The copy list that a killed program (or a declined save) left in the album's temporary
// file: offered again at the next start and when the album is opened.
#include "mainwindow/alb_main.h"

#include "archive/alb_album.h"
#include "framework/ke7_error.h"
#include "framework/ke7_sys.h"
#include "widgets/ke7_befehl.h"
#include "widgets/ke7_keylistbox.h"
#include "widgets/ke7_parameter.h"

#include <QFileInfo>

namespace {
const QString kOffenesAlbum = QStringLiteral("kelAlbum offen");
} // namespace

void Tam_Main::offenesAlbumMerken(bool offen)
{
    m_albumMerken = offen;
    // Written at once: only a setting that is on disk while the album is open survives a
    // kill. A settings file that refuses it costs only this offer; its own save at the end
    // of the run reports the refusal.
    try {
        PAR->WriteString(kOffenesAlbum, offen ? m_albumDatei : QString());
    } catch (const TkelFehler &) {
    }
}

bool Tam_Main::albumTempAnbieten()
{
    if (!AlbumTempMitAenderungen(m_albumDatei))
        return false;
    const TkelAlbumLadenErgebnis temp = AlbumTempLaden(m_albumDatei, m_grundpfad);
    const qsizetype anzahl = temp.items.size();
    const QString bilder = anzahl == 1 ? QStringLiteral("1 Bild") : QString::number(anzahl) + QStringLiteral(" Bildern");
    if (!Frage(m_ui,
            QStringLiteral("Die Kopierliste\r") + m_albumDatei + QStringLiteral("\rmit ") + bilder
                + QStringLiteral(" wurde nicht gespeichert.\rSoll die ungesicherte Kopierliste wiederhergestellt werden?"))) {
        DateiLoeschen(AlbumTempDateiname(m_albumDatei));
        return false;
    }
    lb_copy->Clear();
    for (const TkelKeyItem &eintrag : temp.items)
        lb_copy->AddKey(eintrag.key, eintrag.text);
    // The changes stay pending: "Speichern" and the close question write the album itself.
    m_albumGeaendert = true;
    m_albumSpiegel.Vergessen();
    copyLabelSetzen();
    if (lb_copy->KeyCount() > 0)
        lb_copy->SetKey(lb_copy->KeyList().constFirst());
    albumZwischenspeichern();
    return true;
}

void Tam_Main::unterbrocheneKopierlisteAnbieten()
{
    const QString album = PAR->ReadString(kOffenesAlbum, QString());
    if (album.isEmpty() || AlbumOffen())
        return;
    if (!AlbumTempMitAenderungen(album)) {
        offenesAlbumMerken(false);
        return;
    }
    const QString vorher = m_albumDatei;
    m_albumDatei = album;
    if (!albumTempAnbieten()) {
        m_albumDatei = vorher;
        offenesAlbumMerken(false);
        return;
    }
    copyPanelZeigen(true);
    offenesAlbumMerken(true);
}
