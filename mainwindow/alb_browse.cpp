/*
 * Keeps the main window's browse position and turns navigation commands into moves of the year and
 * day selectors. Each selector change runs through jahreChange or tageChange, which list that
 * year's days or that day's photos but do nothing while m_startphase is set, so start-up positions
 * the selectors and fills the lists itself. A year's days come from its title store; a missing
 * store is rebuilt, or, when the archive cannot be written, the days are read from the folders and
 * one message per base path is shown per run. Selecting a photo sets m_fotoIndex and shows it
 * unless m_stumm holds the decode back.
 */
#include "mainwindow/alb_browse.h"

#include "archive/alb_titel.h"
#include "archive/alb_titelstore.h"
#include "archive/alb_titelung.h"
#include "archive/alb_tools.h"
#include "framework/ke7_error.h"
#include "framework/ke7_fortschritt.h"
#include "framework/ke7_sys.h"
#include "framework/ke7_keycombomodel.h"
#include "framework/ke7_uiservices.h"
#include "widgets/ke7_befehl.h"

#include <QFileInfo>
#include <QScopeGuard>

Tam_Browse::Tam_Browse(
    TkelUiServices &ui, TkelFortschritt &meter, TkelKeyComboModel *jahre, TkelKeyComboModel *tage, QObject *parent)
    : QObject(parent)
    , m_ui(ui)
    , m_meter(meter)
    , m_jahre(jahre ? jahre : new TkelKeyComboModel(this))
    , m_tage(tage ? tage : new TkelKeyComboModel(this))
{
    // Without wraparound, KeyNext and KeyPrior report no move at an end, which the navigation
    // commands turn into a beep and a step to the next day or year.
    m_jahre->SetWraparound(false);
    m_tage->SetWraparound(false);
    // A change comes from the selectors' own input as well as from the commands, so each
    // handler is a command boundary of its own.
    connect(m_jahre, &TkelKeyComboModel::OnChange, this, [this] { BefehlAusfuehren(m_ui, [this] { jahreChange(); }); });
    connect(m_tage, &TkelKeyComboModel::OnChange, this, [this] { BefehlAusfuehren(m_ui, [this] { tageChange(); }); });
}

void Tam_Browse::setGrundpfad(const QString &grundpfad)
{
    m_grundpfad = grundpfad;
    // The trailing slash lets keys and the title-store path be built by concatenation; an empty
    // base stays empty, so VerzeichnisDat falls back to the bare file name.
    if (!m_grundpfad.isEmpty() && !m_grundpfad.endsWith(QLatin1Char('/')))
        m_grundpfad += QLatin1Char('/');
}

QString Tam_Browse::VerzeichnisDat() const
{
    // A base file copied from Windows as VERZEICHNIS.DAT is the one, not a second beside it.
    return m_grundpfad.isEmpty() ? QString(kVerzeichnisDat) : TitelDateiPfad(m_grundpfad, kVerzeichnisDat);
}

QString Tam_Browse::NaechstesBild() const
{
    // QStringList::value gives an empty string out of range: with three photos and index 2 it asks
    // for 3 and gets "", while index -1 gives the first photo.
    return m_fotos.value(m_fotoIndex + 1);
}

void Tam_Browse::JahreLaden()
{
    m_jahre->Clear();
    const TkelKeyItems jahre = JahresListe(m_grundpfad);
    for (const TkelKeyItem &j : jahre)
        m_jahre->AddKey(j.key, j.text);
}

void Tam_Browse::tageFuellen()
{
    // An empty year key leaves the day list empty.
    m_jahresOrdner = m_jahre->Key();
    m_tage->Clear();
    if (m_jahresOrdner.isEmpty())
        return;
    TkelKeyItems tage;
    if (!::TageLaden(m_jahresOrdner, m_mitWochentag, tage))
        tageOhneTitelstore(tage);
    for (const TkelKeyItem &t : std::as_const(tage))
        m_tage->AddKey(t.key, t.text);
}

void Tam_Browse::tageOhneTitelstore(TkelKeyItems &tage)
{
    // A year without a title store gets one. An archive that cannot take it (a backup disk,
    // a read-only share, a full disk) is still browsed: its days are read from the folders
    // for this run, and nothing on it is changed. A year folder gone from disk leaves the
    // year without days after the rebuild's message.
    const QString jahresText = QFileInfo(m_jahresOrdner).fileName();
    // The obstacle is checked before anything is written, so an archive that cannot take a store
    // is never touched.
    TitelstoreHindernis hindernis = TitelstoreHindernisPruefen(m_jahresOrdner, VerzeichnisDat());
    QString fehler;
    if (hindernis == TitelstoreHindernis::Keins) {
        try {
            // A failed rebuild leaves no days; either way the folder fallback below is not run.
            if (!TitelstoreNeuAufbauen(
                    m_ui, m_meter, m_jahresOrdner, jahresText, VerzeichnisDat(), m_mitWochentag, tage))
                tage.clear();
            return;
        } catch (const TkelFehler &e) {
            // The rebuild changed nothing when its write failed.
            hindernis = DatentraegerVoll(m_jahresOrdner) ? TitelstoreHindernis::Voll
                                                         : TitelstoreHindernis::Schreibgeschuetzt;
            // The rebuild threw, so the folders are read instead and the cause is kept for the
            // message.
            fehler = e.text();
        }
    }
    TageAusOrdnern(m_meter, m_jahresOrdner, m_mitWochentag, tage);
    // Each base path gets the message only once per run.
    if (m_titelNurImSpeicher.contains(m_grundpfad))
        return;
    m_titelNurImSpeicher.insert(m_grundpfad);
    QString grund = hindernis == TitelstoreHindernis::Voll ? QStringLiteral("Der Datenträger ist voll.")
                                                           : QStringLiteral("Das Archiv ist schreibgeschützt.");
    // For a read-only archive the exception's own text is more precise; for a full disk the fixed
    // sentence stays.
    if (!fehler.isEmpty() && hindernis != TitelstoreHindernis::Voll)
        grund = fehler;
    Meldung(m_ui,
        QStringLiteral("Die Titel können in diesem Archiv nicht gespeichert werden:\r") + m_grundpfad
            + QLatin1Char('\r') + grund
            + QStringLiteral("\rDie Tage werden in dieser Sitzung direkt aus den Ordnern gelesen; "
                             "am Archiv wird nichts verändert."));
}

void Tam_Browse::TageLaden()
{
    tageFuellen();
}

void Tam_Browse::RefreshVerzeichnisDat()
{
    const QString jahr = m_jahre->Key();
    if (jahr.isEmpty())
        return;
    m_jahresOrdner = jahr;
    TkelKeyItems tage;
    const QString jahresText = QFileInfo(jahr).fileName();
    // On failure the old day list stays as it was.
    if (!TitelstoreNeuAufbauen(m_ui, m_meter, jahr, jahresText, VerzeichnisDat(), m_mitWochentag, tage))
        return;
    m_tage->Clear();
    for (const TkelKeyItem &t : std::as_const(tage))
        m_tage->AddKey(t.key, t.text);
    // The newest day is what a camera download has just added; its change lists it.
    m_tage->KeyLast();
}

void Tam_Browse::NachKameraImport()
{
    // The years listed before the import, to find the ones it created.
    const QStringList vorher = m_jahre->KeyList();
    const TkelKeyItems jahre = JahresListe(m_grundpfad);
    QString neu;
    qint64 neuesteZahl = -1;
    for (const TkelKeyItem &j : jahre) {
        if (vorher.contains(j.key, Qt::CaseInsensitive))
            continue;
        // The year folder's name as a number; a name that is not a number gives 0, which still
        // beats the start value -1. With new years 2023 and 2024, 2024 is chosen.
        const qint64 zahl = QFileInfo(j.key).fileName().toLongLong();
        if (zahl > neuesteZahl) {
            neuesteZahl = zahl;
            neu = j.key;
        }
    }
    // No new year: the selected year is rebuilt instead.
    if (neu.isEmpty()) {
        RefreshVerzeichnisDat();
        return;
    }
    m_jahre->Clear();
    for (const TkelKeyItem &j : jahre)
        m_jahre->AddKey(j.key, j.text);
    // The change lists the year's days (building its title stores) and its newest day.
    m_jahre->KeyGoto(neu);
}

void Tam_Browse::TagLaden(const QString &tagOrdner)
{
    m_tagesOrdner = tagOrdner;
    m_tagesTitel = AlbumTitelLesen(tagOrdner);
    setCaption(Titelprefix() + tagOrdner);
    m_fotos = FotoListe(tagOrdner);
    m_fotoIndex = -1;
    // The list signal comes first, so the view is refilled before its selection is cleared.
    emit FotosGeaendert();
    emit FotoIndexGeaendert(-1);
}

void Tam_Browse::FotosNeuLesen()
{
    if (m_tagesOrdner.isEmpty())
        return;
    QStringList neu = FotoListe(m_tagesOrdner);
    if (neu == m_fotos)
        return;
    const QString gewaehlt = m_fotos.value(m_fotoIndex);
    const int alt = m_fotoIndex;
    m_fotos = std::move(neu);
    emit FotosGeaendert();
    // When the photo is gone its old place is kept: deleting index 4 of five photos gives index
    // min(4, 3) = 3; an emptied list gives -1.
    int index = gewaehlt.isEmpty() ? -1 : int(m_fotos.indexOf(gewaehlt));
    if (index < 0 && alt >= 0)
        index = qMin(alt, int(m_fotos.size()) - 1);
    // Only the index changes; the shown photo stays, since BildAnzeigen is not called.
    setFotoIndex(index);
}

void Tam_Browse::TagWaehlen(const QString &key)
{
    if (key.isEmpty())
        return;
    // Day keys carry no trailing slash, TagLaden expects one.
    TagLaden(key + QLatin1Char('/'));
    if (!m_fotos.isEmpty())
        FotoWaehlen(0);
    if (!m_startphase)
        emit FokusZurueck();
}

void Tam_Browse::BildAnzeigen(const QString &pfad)
{
    m_bild = pfad;
    emit BildGezeigt(pfad);
    setCaption(Titelprefix() + (m_diashow ? QStringLiteral(" Diashow ") : QString()) + pfad);
}

void Tam_Browse::FotoWaehlen(int index)
{
    if (index < 0 || index >= m_fotos.size())
        return;
    setFotoIndex(index);
    // While BildZur steps back a day, the selection is set but the photo is not decoded.
    if (!m_stumm)
        BildAnzeigen(m_fotos.at(index));
}

void Tam_Browse::StartOhneAlbum(const QString &gespeichertesJahr, const QString &gespeicherterTag)
{
    const bool startphase = m_startphase;
    // The old value is restored at the end; while set, the change handlers stay out, so this
    // method fills the days and chooses the day itself.
    m_startphase = true;
    JahreLaden();
    if (m_jahre->KeyCount() > 0) {
        // A remembered year or day that is no longer listed falls back to the newest.
        if (!m_jahre->KeyGoto(gespeichertesJahr))
            m_jahre->KeyLast();
        tageFuellen();
        if (m_tage->KeyCount() > 0) {
            if (!m_tage->KeyGoto(gespeicherterTag))
                m_tage->KeyLast();
            TagWaehlen(m_tage->Key());
        }
    }
    m_startphase = startphase;
}

void Tam_Browse::jahreChange()
{
    if (m_startphase || m_jahre->Key().isEmpty())
        return;
    tageFuellen();
    // Selecting the newest day fires the day change, which lists that day.
    if (m_tage->KeyCount() > 0)
        m_tage->KeyLast();
}

void Tam_Browse::tageChange()
{
    if (m_startphase || m_tage->Key().isEmpty())
        return;
    TagWaehlen(m_tage->Key());
}

void Tam_Browse::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    emit CaptionGeaendert(text);
}

void Tam_Browse::setFotoIndex(int index)
{
    m_fotoIndex = index;
    emit FotoIndexGeaendert(index);
}

void Tam_Browse::TitelSpeichern(const QString &titel)
{
    TitelSpeichern(m_tage->Key(), titel);
}

void Tam_Browse::TitelSpeichern(const QString &tagKey, const QString &titel)
{
    if (tagKey.isEmpty())
        return;
    // The year key is the day key up to its last '/': "/a/2024/0315" gives "/a/2024".
    QString jahresOrdner = tagKey.left(tagKey.lastIndexOf(QLatin1Char('/')));
    const QString text = ::TitelSpeichern(
        m_grundpfad, jahresOrdner, QFileInfo(jahresOrdner).fileName(), tagKey, titel, m_mitWochentag);
    m_tage->SetKeyText(tagKey, text);
    // The title becomes TagesTitel only if that day is still the selected one.
    if (tagKey == m_tage->Key())
        m_tagesTitel = titel;
}

// ---- Navigation -------------------------------------------------------------------------

void Tam_Browse::BildVor()
{
    // With an empty list, -1 is not below -1, so the step goes to the next day; with no photo
    // selected, it goes to photo 0.
    if (m_fotoIndex < m_fotos.size() - 1) {
        FotoWaehlen(m_fotoIndex + 1);
        return;
    }
    m_ui.beep();
    TagVor();
}

void Tam_Browse::TagVor()
{
    if (m_tage->KeyNext())
        return;
    m_ui.beep();
    JahrVor();
}

void Tam_Browse::JahrVor()
{
    if (!m_jahre->KeyNext())
        m_ui.beep();
}

void Tam_Browse::BildZur()
{
    if (m_fotoIndex > 0) {
        FotoWaehlen(m_fotoIndex - 1);
        return;
    }
    m_ui.beep();
    // The day change would show the first photo of the day only to replace it at once by the
    // last; that decode is skipped.
    bool bewegt = false;
    {
        // The scope guard clears m_stumm even when a selector change throws.
        m_stumm = true;
        const auto zurueck = qScopeGuard([this] { m_stumm = false; });
        bewegt = m_tage->KeyPrior();
        if (!bewegt) {
            m_ui.beep();
            // Moving back a year selects that year's newest day through its change.
            bewegt = m_jahre->KeyPrior();
        }
    }
    if (!bewegt) {
        m_ui.beep();
        return;
    }
    // m_fotos now lists the new day, and its last photo is shown once.
    if (!m_fotos.isEmpty())
        FotoWaehlen(int(m_fotos.size()) - 1);
}

void Tam_Browse::TagZur()
{
    if (m_tage->KeyPrior())
        return;
    m_ui.beep();
    JahrZur();
}

void Tam_Browse::JahrZur()
{
    if (!m_jahre->KeyPrior())
        m_ui.beep();
}

void Tam_Browse::BildFirst()
{
    if (!m_fotos.isEmpty())
        FotoWaehlen(0);
}

void Tam_Browse::BildLast()
{
    if (!m_fotos.isEmpty())
        FotoWaehlen(int(m_fotos.size()) - 1);
}

void Tam_Browse::TagesAnfang()
{
    // Unlike BildFirst, nothing happens when no photo is selected.
    if (m_fotoIndex > 0)
        FotoWaehlen(0);
}

void Tam_Browse::TagesEnde()
{
    if (m_fotoIndex < m_fotos.size() - 1)
        FotoWaehlen(int(m_fotos.size()) - 1);
}
