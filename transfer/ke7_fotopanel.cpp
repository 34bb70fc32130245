/*
 * Combines a TkelFoto view with a three-part status row (position, pixel size, path) and a context
 * menu whose actions double as keyboard shortcuts. Einlesen lists the *.jpg files of m_grundpfad
 * into m_liste as names that Anzeigen appends to m_grundpfad. Neuladen rereads that list and uses
 * GeheZu to select a given file, or the first one. Anzeigen shows m_liste[m_position], fills the
 * status row and has the view read the next photo ahead. ZeigeDatei replaces the list with a
 * single name, and m_anzeigeEnabled decides whether photos are decoded at all.
 */
#include "transfer/ke7_fotopanel.h"

#include "framework/ke7_dir.h"
#include "framework/ke7_sys.h"
#include "imaging/ke7_foto.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

TkelFotoPanel::TkelFotoPanel(TkelUiServices &ui, QWidget *parent)
    : QFrame(parent)
    , m_ui(ui)
    , m_foto(new TkelFoto(this))
    , m_statuszeile(new QWidget(this))
    , m_menue(new QMenu(this))
{
    setFocusPolicy(Qt::ClickFocus);
    auto *spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    spalte->addWidget(m_foto, 1);
    spalte->addWidget(m_statuszeile);

    auto *zeile = new QHBoxLayout(m_statuszeile);
    zeile->setContentsMargins(0, 1, 0, 0);
    zeile->setSpacing(2);
    // 80 and 70 are fixed widths; 0 gives the path field stretch 1 and a minimum width of 1, so a
    // long path cannot widen the panel.
    const int breiten[3] = { 80, 70, 0 };
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(m_statuszeile);
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        m_status[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (breiten[i] > 0)
            m_status[i]->setFixedWidth(breiten[i]);
        else
            m_status[i]->setMinimumWidth(1);
        zeile->addWidget(m_status[i], breiten[i] > 0 ? 0 : 1);
    }

    // The panel's menu replaces the view's own one; the view's two fit actions move over to
    // the panel, so each key has exactly one action wherever the focus is inside the panel.
    m_foto->setContextMenuPolicy(Qt::NoContextMenu);
    // With the view's own copies removed, the panel-level actions added below are the only ones
    // bound to these keys.
    m_foto->removeAction(m_foto->StretchAktion());
    m_foto->removeAction(m_foto->GrossanpassenAktion());
    connect(m_foto, &TkelFoto::OnClick, this, &TkelFotoPanel::OnClick);

    connect(aktion(QStringLiteral("Bild vor"), Qt::Key_Space), &QAction::triggered, this, [this] { BildVor(); });
    connect(aktion(QStringLiteral("Bild Zurück "), Qt::Key_Backspace), &QAction::triggered, this,
        [this] { BildZurueck(); });
    connect(aktion(QStringLiteral("Album Anfang"), Qt::Key_Home), &QAction::triggered, this, [this] { AlbumAnfang(); });
    connect(aktion(QStringLiteral("Album Ende"), Qt::Key_End), &QAction::triggered, this, [this] { AlbumEnde(); });
    // The view's actions get the wider context, so they work with the focus anywhere inside the
    // panel.
    for (QAction *a : { m_foto->StretchAktion(), m_foto->GrossanpassenAktion() }) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        m_menue->addAction(a);
    }
    m_infoAktion = aktion(QStringLiteral("Infozeile anzeigen"), Qt::Key_I);
    m_infoAktion->setCheckable(true);
    m_infoAktion->setChecked(true);
    // Toggles from the stored flag; setStatusbarVisible also updates the check mark.
    connect(m_infoAktion, &QAction::triggered, this, [this] { setStatusbarVisible(!m_statusbarVisible); });
}

TkelFotoPanel::~TkelFotoPanel() = default;

QAction *TkelFotoPanel::aktion(const QString &text, int taste)
{
    auto *a = new QAction(text, this);
    a->setShortcut(QKeySequence(taste));
    // The owner's window has buttons and a folder picker of its own: the keys belong to the
    // panel only while the focus is inside it.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    m_menue->addAction(a);
    return a;
}

bool TkelFotoPanel::Stretch() const
{
    return m_foto->Stretch();
}

void TkelFotoPanel::setStretch(bool wert)
{
    m_foto->setStretch(wert);
}

bool TkelFotoPanel::Grossanpassen() const
{
    return m_foto->Grossanpassen();
}

void TkelFotoPanel::setGrossanpassen(bool wert)
{
    m_foto->setGrossanpassen(wert);
}

void TkelFotoPanel::setGrundpfad(const QString &ordner)
{
    m_grundpfad = MitSchraegstrich(ordner);
}

void TkelFotoPanel::setStatusbarVisible(bool wert)
{
    m_statusbarVisible = wert;
    m_statuszeile->setVisible(wert);
    m_infoAktion->setChecked(wert);
}

QString TkelFotoPanel::Status(int teil) const
{
    // Any part outside 0..2 gives an empty string.
    return teil >= 0 && teil < 3 ? m_status[teil]->text() : QString();
}

void TkelFotoPanel::status(const QString &position, const QString &groesse, const QString &pfad)
{
    m_status[0]->setText(position);
    m_status[1]->setText(groesse);
    m_status[2]->setText(pfad);
}

void TkelFotoPanel::Einlesen(bool sortieren)
{
    // DateienToItems sorts in the program's text order in any case; the flag is kept for
    // callers that name it.
    Q_UNUSED(sortieren);
    m_liste.clear();
    // An empty folder name would list the current folder.
    if (!m_grundpfad.isEmpty())
        DateienToItems(m_grundpfad, QStringLiteral("*.jpg"), m_liste, true);
    // -1 makes the following GeheZu(0) differ from the current position, so it is not skipped.
    m_position = -1;
    if (m_liste.isEmpty())
        m_foto->hide();
}

void TkelFotoPanel::Neuladen(bool sortieren, const QString &pfad)
{
    Einlesen(sortieren);
    int k = 0;
    // Example: base "/media/cam/", pfad "/MEDIA/cam/p2.jpg" gives rest "p2.jpg", found
    // case-insensitively at its index; with no match, k stays 0.
    if (!m_grundpfad.isEmpty() && pfad.startsWith(m_grundpfad, Qt::CaseInsensitive)) {
        const QString rest = pfad.mid(m_grundpfad.size());
        for (int i = 0; i < m_liste.size(); ++i) {
            if (m_liste.at(i).compare(rest, Qt::CaseInsensitive) == 0) {
                k = i;
                break;
            }
        }
    }
    // With an empty list, GeheZu(0) only emits OnEof, because 0 is not below the size.
    GeheZu(k);
}

void TkelFotoPanel::GeheZu(int k)
{
    // The same position returns without redrawing, which is why Einlesen resets m_position to -1.
    if (k == m_position)
        return;
    if (k >= 0 && k < m_liste.size()) {
        m_position = k;
        Anzeigen();
        emit AfterPositionChanged();
    } else if (k < 0) {
        emit OnBof();
    } else {
        emit OnEof();
    }
}

void TkelFotoPanel::ZeigeDatei(const QString &name)
{
    m_liste = QStringList { name };
    m_anzeigeEnabled = true;
    // At position 0, GeheZu(0) would return early, so the new single file is drawn directly.
    if (m_position == 0) {
        Anzeigen();
        emit AfterPositionChanged();
    } else {
        GeheZu(0);
    }
}

void TkelFotoPanel::Vorbereiten(const QString &name)
{
    // Read-ahead is skipped while display is off, since Anzeigen would not decode the photo then.
    if (m_anzeigeEnabled && !name.isEmpty())
        m_foto->Vorbereiten(m_grundpfad + name);
}

void TkelFotoPanel::Anzeigen()
{
    if (m_liste.isEmpty()) {
        m_foto->hide();
        status(QStringLiteral("0/0"), QString(), m_grundpfad);
        return;
    }
    if (m_position < 0)
        m_position = 0;
    const QString datei = m_grundpfad + m_liste.at(m_position);
    m_foto->show();
    // When TkelDateiStand::lesen reports no file, the view is shown but the status row keeps its
    // old text.
    if (!TkelDateiStand::lesen(datei).datei)
        return;
    const QString position = QStringLiteral("%1/%2").arg(m_position + 1).arg(m_liste.size());
    if (!m_anzeigeEnabled) {
        status(position, QStringLiteral("???"), datei);
        return;
    }

    TkelFotoZiel ziel;
    ziel.flaeche = m_foto->contentsRect().size();
    ziel.stretch = m_foto->Stretch();
    ziel.grossanpassen = m_foto->Grossanpassen();
    // The busy cursor only while the GUI thread really decodes: a photo read ahead is shown
    // at once.
    const bool warten = m_foto->isVisible() && !m_foto->Lader()->istVorbereitet(datei, ziel);
    if (warten)
        WartenBeginn(m_ui, QStringLiteral("Laden ") + datei);
    m_foto->setBildDateiname(datei);
    QSize groesse;
    // The size comes from the decoded image when it is this file; a hidden view gets it from
    // FotoGroesse; otherwise the size field stays empty.
    if (m_foto->Bild().pfad == datei && m_foto->Bild().ok())
        groesse = m_foto->Bild().original;
    else if (!m_foto->isVisible())
        groesse = FotoGroesse(datei); // the header only; the view decodes once shown
    status(position, groesse.isValid() ? QStringLiteral("%1x%2").arg(groesse.width()).arg(groesse.height()) : QString(),
        datei);
    if (warten)
        WartenEnde(m_ui);

    // Reads the next photo ahead, so stepping forward usually needs no wait.
    if (m_position + 1 < m_liste.size())
        m_foto->Vorbereiten(m_grundpfad + m_liste.at(m_position + 1));
}

void TkelFotoPanel::contextMenuEvent(QContextMenuEvent *event)
{
    // Opened at the click position with the panel's own actions, replacing the view's menu.
    m_menue->popup(event->globalPos());
    event->accept();
}
